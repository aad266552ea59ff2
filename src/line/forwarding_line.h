#pragma once
// The base of a line that stands over another line (telnet, the character
// set, batching): every call goes to the line below unless the decorator
// states otherwise. A decorator overrides only what it changes.

#include <type_traits>

#include "platform/serial_line.h"

class ForwardingLine : public SerialLine {
  public:
    bool Open(int16_t comPort, int16_t irq) override { return inner_.Open(comPort, irq); }
    bool OpenNamed(const std::string& name) override { return inner_.OpenNamed(name); }
    void Close() override { inner_.Close(); }
    LineKind KindOfNamed(const std::string& name) const override {
        return inner_.KindOfNamed(name);
    }
    void FlushInput() override { inner_.FlushInput(); }
    bool ByteWaiting() override { return inner_.ByteWaiting(); }
    uint8_t ReadByte() override { return inner_.ReadByte(); }
    bool Send(std::string_view bytes) override { return inner_.Send(bytes); }
    size_t PendingBytes() const override { return inner_.PendingBytes(); }
    bool SendPending() override { return inner_.SendPending(); }
    void DropPending() override { inner_.DropPending(); }
    bool Carrier() override { return inner_.Carrier(); }
    void SetDtr(bool on) override { inner_.SetDtr(on); }
    bool IsSerialPort() const override { return inner_.IsSerialPort(); }
    bool RelayedByHost() const override { return inner_.RelayedByHost(); }
    int Fd() const override { return inner_.Fd(); }
    int WriteFd() const override { return inner_.WriteFd(); }
    CallerCharset Charset() const override { return inner_.Charset(); }
    void SetCharset(CallerCharset charset) override { inner_.SetCharset(charset); }
    int HandToChild() override { return inner_.HandToChild(); }
    void TakeBackFromChild() override { inner_.TakeBackFromChild(); }

  protected:
    explicit ForwardingLine(SerialLine& inner) : inner_(inner) {}

    SerialLine& inner_;
};

// A call added to SerialLine and not forwarded here stops the build here.
static_assert(!std::is_abstract_v<ForwardingLine>);

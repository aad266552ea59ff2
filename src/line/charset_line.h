#pragma once
// A caller's line seen through the caller's character set: on a UTF-8
// terminal the door's CP437 bytes go out as UTF-8 and the keys typed come
// back as CP437 codes (text/cp437.h). CP437 and a still undecided Auto pass every
// byte as it is. Programs handed Fd() (file transfers) bypass the conversion.
//
// QUILLO_CHARSET=cp437|utf8|auto chooses; anything else is cp437, the byte
// stream the door has always sent and what CP437 terminals and transcoding
// hosts expect.

#include <deque>
#include <string>

#include "platform/serial_line.h"
#include "text/cp437.h"

// The setting's value, in any case; cp437 for anything unknown or unset.
CallerCharset ParseCallerCharset(std::string_view setting);
// Unset, or a value ParseCallerCharset knows.
bool IsCallerCharsetSetting(std::string_view setting);

class CharsetLine : public SerialLine {
  public:
    CharsetLine(SerialLine& inner, CallerCharset charset) : inner_(inner), charset_(charset) {}

    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    LineKind KindOfNamed(const std::string& name) const override {
        return inner_.KindOfNamed(name);
    }
    void Close() override { inner_.Close(); }
    void FlushInput() override;
    bool ByteWaiting() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    size_t PendingBytes() const override { return inner_.PendingBytes(); }
    bool SendPending() override { return inner_.SendPending(); }
    void DropPending() override { inner_.DropPending(); }
    bool IsSerialPort() const override { return inner_.IsSerialPort(); }
    bool UsesStandardStreams() const override { return inner_.UsesStandardStreams(); }
    bool Carrier() override { return inner_.Carrier(); }
    void SetDtr(bool on) override { inner_.SetDtr(on); }
    int Fd() const override { return inner_.Fd(); }
    int WriteFd() const override { return inner_.WriteFd(); }
    int HandToChild() override { return inner_.HandToChild(); }
    void TakeBackFromChild() override { inner_.TakeBackFromChild(); }
    CallerCharset Charset() const override { return charset_; }
    void SetCharset(CallerCharset charset) override;

  private:
    void ForgetInput();
    bool Converts() const { return charset_ == CallerCharset::Utf8; }

    SerialLine& inner_;
    CallerCharset charset_;
    Utf8ToCp437 decoder_;
    std::string decoded_;  // codes decoded and not read yet
    size_t decodedPosition_ = 0;
    std::string encoded_;  // the send buffer, kept for its capacity
};

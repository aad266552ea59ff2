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

#include "line/forwarding_line.h"
#include "text/cp437.h"

// The setting's value, in any case; cp437 for anything unknown or unset.
CallerCharset ParseCallerCharset(std::string_view setting);
// Unset, or a value ParseCallerCharset knows.
bool IsCallerCharsetSetting(std::string_view setting);

class CharsetLine : public ForwardingLine {
  public:
    CharsetLine(SerialLine& inner, CallerCharset charset)
        : ForwardingLine(inner), charset_(charset) {}

    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    void FlushInput() override;
    bool ByteWaiting() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    CallerCharset Charset() const override { return charset_; }
    void SetCharset(CallerCharset charset) override;

  private:
    void ForgetInput();
    bool Converts() const { return charset_ == CallerCharset::Utf8; }

    CallerCharset charset_;
    Utf8ToCp437 decoder_;
    std::string decoded_;  // codes decoded and not read yet
    size_t decodedPosition_ = 0;
    std::string encoded_;  // the send buffer, kept for its capacity
};

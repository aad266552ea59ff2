#include "line/charset_line.h"

#include "text/text.h"

CallerCharset ParseCallerCharset(std::string_view setting) {
    const std::string word = ToLower(setting);
    if (word == "utf8" || word == "utf-8") return CallerCharset::Utf8;
    if (word == "auto") return CallerCharset::Auto;
    return CallerCharset::Cp437;
}

bool IsCallerCharsetSetting(std::string_view setting) {
    return setting.empty() || EqualsNoCase(setting, "cp437") ||
           ParseCallerCharset(setting) != CallerCharset::Cp437;
}

bool CharsetLine::Open(int16_t comPort, int16_t irq) {
    ForgetInput();
    return inner_.Open(comPort, irq);
}

bool CharsetLine::OpenNamed(const std::string& name) {
    ForgetInput();
    return inner_.OpenNamed(name);
}

void CharsetLine::ForgetInput() {
    decoder_.Reset();
    decoded_.clear();
    decodedPosition_ = 0;
}

void CharsetLine::FlushInput() {
    ForgetInput();
    inner_.FlushInput();
}

void CharsetLine::SetCharset(CallerCharset charset) {
    if (charset_ == CallerCharset::Auto) charset_ = charset;
}

bool CharsetLine::ByteWaiting() {
    if (!Converts()) return inner_.ByteWaiting();
    if (decodedPosition_ < decoded_.size()) return true;
    decoded_.clear();
    decodedPosition_ = 0;
    // A half-typed character is not a key yet; its last byte wakes the door's wait.
    while (decoded_.empty() && inner_.ByteWaiting()) decoder_.Feed(inner_.ReadByte(), decoded_);
    return !decoded_.empty();
}

uint8_t CharsetLine::ReadByte() {
    if (!Converts()) return inner_.ReadByte();
    if (!ByteWaiting()) return 0;
    return static_cast<uint8_t>(decoded_[decodedPosition_++]);
}

bool CharsetLine::Send(std::string_view bytes) {
    if (!Converts()) return inner_.Send(bytes);
    encoded_.clear();
    AppendCp437AsUtf8(encoded_, bytes);
    return inner_.Send(encoded_);
}

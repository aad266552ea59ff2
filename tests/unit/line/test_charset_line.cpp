/*
 * Checks the conversion CharsetLine makes between the door's CP437 bytes and a UTF-8 caller. What
 * is sent through the line is compared with what the fake below received, and what is fed to the
 * fake is read back through the line. Characters split across reads and the settling of Auto are
 * covered too.
 */
#include <gtest/gtest.h>

#include "line/charset_line.h"
#include "support/fake_platform.h"

namespace {

// ByteWaiting is asked before each read because ReadByte also answers 0 when nothing is there,
// which looks the same as a real zero byte.
std::string ReadAll(SerialLine& line) {
    std::string bytes;
    while (line.ByteWaiting()) bytes += static_cast<char>(line.ReadByte());
    return bytes;
}

TEST(CharsetSetting, Words) {
    // Case and the hyphen make no difference; an empty or unknown word falls back to CP437.
    const std::pair<const char*, CallerCharset> cases[] = {
        {"cp437", CallerCharset::Cp437}, {"utf8", CallerCharset::Utf8},
        {"UTF-8", CallerCharset::Utf8},  {"Auto", CallerCharset::Auto},
        {"", CallerCharset::Cp437},      {"latin1", CallerCharset::Cp437},
    };
    for (const auto& [word, charset] : cases) EXPECT_EQ(ParseCallerCharset(word), charset) << word;
}

TEST(CharsetLine, Cp437AndUndecidedAutoPassEveryByte) {
    const std::string everyByte = [] {
        std::string bytes;
        for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
        return bytes;
    }();
    for (CallerCharset charset : {CallerCharset::Cp437, CallerCharset::Auto}) {
        FakeSerialLine fake;
        CharsetLine line(fake, charset);
        ASSERT_TRUE(line.Send(everyByte));
        fake.Feed(everyByte);
        EXPECT_EQ(fake.sent, everyByte);
        EXPECT_EQ(ReadAll(line), everyByte);
    }
}

TEST(CharsetLine, Utf8ConvertsBothWays) {
    FakeSerialLine fake;
    CharsetLine line(fake, CallerCharset::Utf8);

    // Each box character becomes three bytes, \xC9 turning into E2 95 94, while the escape
    // sequence and line end stay as they are.
    ASSERT_TRUE(line.Send("\x1b[2J\xC9\xCD\xBB\r\n"));
    fake.Feed("\xC3\xA9y\r");

    EXPECT_EQ(fake.sent, "\x1b[2J\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n");
    EXPECT_EQ(ReadAll(line), "\x82y\r");
}

TEST(CharsetLine, HalfTypedCharacterIsNoKeyYet) {
    FakeSerialLine fake;
    CharsetLine line(fake, CallerCharset::Utf8);

    // Two of three bytes: the character is held back until \x90 completes it as \xCD.
    fake.Feed("\xE2\x95");
    EXPECT_FALSE(line.ByteWaiting());
    EXPECT_EQ(line.ReadByte(), 0);
    fake.Feed("\x90");
    EXPECT_EQ(ReadAll(line), "\xCD");
}

TEST(CharsetLine, FlushForgetsAHalfTypedCharacter) {
    FakeSerialLine fake;
    CharsetLine line(fake, CallerCharset::Utf8);

    fake.Feed("\xC3");
    EXPECT_FALSE(line.ByteWaiting());
    line.FlushInput();
    fake.Feed(
        "\xA9"
        "a");

    EXPECT_EQ(ReadAll(line), "?a");  // the continuation byte alone is no letter
}

TEST(CharsetLine, AutoIsSettledOnce) {
    FakeSerialLine fake;
    CharsetLine line(fake, CallerCharset::Auto);

    line.SetCharset(CallerCharset::Utf8);
    // This second call changes nothing, since the first already settled Auto.
    line.SetCharset(CallerCharset::Cp437);
    ASSERT_TRUE(line.Send("\xCD"));

    EXPECT_EQ(line.Charset(), CallerCharset::Utf8);
    EXPECT_EQ(fake.sent, "\xE2\x95\x90");
}

TEST(CharsetLine, HangUpStillReported) {
    FakeSerialLine fake;
    CharsetLine line(fake, CallerCharset::Utf8);
    fake.HangUp();

    EXPECT_FALSE(line.Send("\xCD"));
    EXPECT_FALSE(line.Carrier());
}

}  // namespace

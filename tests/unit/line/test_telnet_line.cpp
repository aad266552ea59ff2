/*
 * Tests the telnet layer that sits between the door and the caller's serial line. The early tests
 * and the flood tests put it over a fake line: Feed supplies what the caller sends, ReadAll drains
 * what the door sees, and inner.sent collects what goes out on the wire. The last group runs over
 * a real socket pair and also hands the line to a child and takes it back. Protocol state lives in
 * the line, so the order of rows and steps matters in many tests.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "line/posix_serial_line.h"
#include "line/telnet_line.h"
#include "platform/signals.h"
#include "support/fake_platform.h"

namespace {

const std::string kIac = "\xFF";
const std::string kWill = "\xFF\xFB", kWont = "\xFF\xFC", kDo = "\xFF\xFD", kDont = "\xFF\xFE";
const std::string kEcho = "\x01", kSga = "\x03", kTtype = "\x18", kNaws = "\x1F";
// The option is a zero byte, so the length has to be given: a plain literal would end at it and
// leave the string empty.
const std::string kBinary("\0", 1);
// The exact bytes, in order, that a telnet line sends when it opens; the socket fixture also uses
// its length to know how much to read.
const std::string kOffer = kWill + kEcho + kWill + kSga + kWill + kBinary + kDo + kBinary;

TEST(TelnetWanted, TheSettingElseTheKindOfLine) {
    struct Case {
        const char* setting;
        bool socket, wanted;
    };
    // The setting decides in either letter case; an empty or unknown word such as "maybe" leaves
    // the choice to whether the line is a socket.
    const Case cases[] = {
        {"", true, true},     {"", false, false},   {"on", false, true},   {"ON", false, true},
        {"off", true, false}, {"Off", true, false}, {"maybe", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TelnetWanted(c.setting, c.socket), c.wanted) << c.setting << " " << c.socket;
}

// Reads until nothing is waiting. This also makes the line work through the protocol in its input,
// so tests call it even when they ignore the result.
std::string ReadAll(SerialLine& line) {
    std::string got;
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
    return got;
}

class TelnetOverFakeLine : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(line.Open(1, 0));
        // Drops the opening offer, so that the tests see only what is sent after it.
        inner.sent.clear();
    }
    FakeSerialLine inner;
    // Declared after inner because it is built on a reference to it.
    TelnetLine line{inner, [] { return true; }};
};

TEST(TelnetLineStart, OffersEchoSgaAndBinaryAtOpenOnlyWhenWanted) {
    FakeSerialLine inner;
    bool wanted = true;
    // Captured by reference, so changing the flag below takes effect at the next Open.
    TelnetLine line(inner, [&wanted] { return wanted; });
    ASSERT_TRUE(line.Open(1, 0));
    EXPECT_TRUE(line.TelnetOn());
    EXPECT_EQ(inner.sent, kOffer);

    wanted = false;
    inner.sent.clear();
    ASSERT_TRUE(line.Open(1, 0));
    EXPECT_FALSE(line.TelnetOn());
    // With telnet off the bytes go through untouched both ways: the doubled 0xFF stays doubled,
    // the LF after the CR stays, and a sent 0xFF is not escaped.
    inner.Feed("a\xFF\xFF\r\n");
    EXPECT_EQ(ReadAll(line), "a\xFF\xFF\r\n");
    ASSERT_TRUE(line.Send("\xFF"));
    EXPECT_EQ(inner.sent, "\xFF");
}

TEST_F(TelnetOverFakeLine, InputLosesTheProtocolWhereverTheReadsSplitIt) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        std::string expected;
    };
    const Case cases[] = {
        {"IAC IAC",
         {"a" + kIac + kIac + "b"},
         "a\xFF"
         "b"},
        {"IAC IAC split",
         {"a" + kIac, kIac + "b"},
         "a\xFF"
         "b"},
        {"command split after IAC", {"x" + kIac, "\xFB" + kTtype + "y"}, "xy"},
        {"command split before option", {"x" + kWont, kNaws + "y"}, "xy"},
        {"NOP and AYT",
         {kIac +
          "\xF1"
          "a" +
          kIac + "\xF6"},
         "a"},
        {"CR NUL",
         {std::string("1\r\0"
                      "2",
                      4)},
         "1\r2"},
        {"CR LF", {"1\r\n2"}, "1\r2"},
        {"CR then LF in the next read", {"1\r", "\n2"}, "1\r2"},
        {"CR then NUL in the next read",
         {"1\r", std::string("\0"
                             "2",
                             2)},
         "1\r2"},
        {"lone LF and NUL stay",
         {std::string("\n\0"
                      "a",
                      3)},
         std::string("\n\0"
                     "a",
                     3)},
        {"CR CR", {"\r\r\n"}, "\r\r"},
        {"subnegotiation held over three reads",
         {"a" + kIac + "\xFA" + kTtype, std::string("\0xte", 4),
          "rm" + kIac +
              "\xF0"
              "b"},
         "ab"},
        {"IAC IAC inside a subnegotiation",
         {kIac + "\xFA" + kTtype + kIac + kIac, kIac + "\xF0"
                                                       "c"},
         "c"},
        {"COMPRESS2 starts no decompression",
         {kIac + "\xFA\x56" + kIac + "\xF0", "plain"},
         "plain"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const std::string& read : c.reads) {
            inner.Feed(read);
            // Each read is drained before the next is fed, so a sequence cut between two reads has
            // to be carried over by the line itself. The same line also serves every row, so a row
            // must leave nothing half finished.
            got += ReadAll(line);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(TelnetOverFakeLine, AnswersWhatThePeerRaisesWithoutLoops) {
    struct Case {
        const char* what;
        std::string peer;
        std::string answer;
    };
    // In order: each row starts from the state the rows above left.
    const Case cases[] = {
        {"agrees to binary both ways: no answer", kDo + kBinary + kWill + kBinary, ""},
        {"withdraws our BINARY: acknowledged", kDont + kBinary, kWont + kBinary},
        {"agrees to our ECHO: no answer", kDo + kEcho, ""},
        {"agrees to our SGA: no answer", kDo + kSga, ""},
        {"agrees again: still none", kDo + kEcho, ""},
        {"offers its SGA: taken", kWill + kSga, kDo + kSga},
        {"offers its TTYPE: refused", kWill + kTtype, kDont + kTtype},
        {"asks for NAWS from us: refused", kDo + kNaws, kWont + kNaws},
        {"offers to echo: refused", kWill + kEcho, kDont + kEcho},
        {"withdraws our ECHO: acknowledged", kDont + kEcho, kWont + kEcho},
        {"withdraws it again: no answer", kDont + kEcho, ""},
        {"asks for ECHO once more: granted", kDo + kEcho, kWill + kEcho},
    };
    for (const Case& c : cases) {
        inner.sent.clear();
        // The "z" shows that the command before it was taken out whole and that ordinary data
        // right after it still arrives.
        inner.Feed(c.peer + "z");
        EXPECT_EQ(ReadAll(line), "z") << c.what;
        EXPECT_EQ(inner.sent, c.answer) << c.what;
    }
}

// A receiver keeping the telnet rule drops the NUL after a CR, and takes a CR
// with any other byte after it for a line end: until the caller has taken
// binary mode, every CR not followed by LF gets a NUL.
TEST_F(TelnetOverFakeLine, ACrGoesAsCrNulUntilTheCallerTakesBinaryMode) {
    struct Case {
        const char* what;
        std::string peer;  // what the caller said before the send
        std::string sent, wire;
    };
    // In order: each row starts from the state the rows above left.
    const Case cases[] = {
        {"binary not answered", "", std::string("a\rb\r\nc\r\0\r", 9),
         std::string("a\r\0b\r\nc\r\0\0\r\0", 12)},
        {"binary refused", kDont + kBinary, "\r\r\n", std::string("\r\0\r\n", 4)},
        {"binary taken", kDo + kBinary, std::string("\r\0\rb\xFF", 5),
         std::string("\r\0\rb\xFF\xFF", 6)},
        {"binary withdrawn", kDont + kBinary, "\rb", std::string("\r\0b", 3)},
    };
    for (const Case& c : cases) {
        inner.Feed(c.peer);
        // Takes in the caller's command so that it is in force before the send; the answer it may
        // raise is then cleared, leaving only the bytes of Send. In the first row three CRs lack
        // an LF, so 9 bytes become 12; the one that ends the string gets its NUL at once.
        ReadAll(line);
        inner.sent.clear();
        ASSERT_TRUE(line.Send(c.sent)) << c.what;
        EXPECT_EQ(inner.sent, c.wire) << c.what;
    }
}

TEST_F(TelnetOverFakeLine, FlushingTheInputStillHearsTheProtocol) {
    inner.Feed("typed ahead" + kWill + kTtype + "x" + kIac + "\xFA" + kTtype +
               std::string("\0xt", 3));
    // The typed text goes, but the TTYPE offer in it is refused as usual, and the subnegotiation
    // left open is remembered. That is why "erm" in the next read is not taken for keys.
    line.FlushInput();
    EXPECT_EQ(inner.sent, kDont + kTtype);
    inner.Feed("erm" + kIac +
               "\xF0"
               "a");
    EXPECT_EQ(ReadAll(line), "a");
}

TEST_F(TelnetOverFakeLine, EveryFfSentIsDoubledAndNothingElseChanges) {
    ASSERT_TRUE(line.Send(std::string("\xFF\r\n\0\xFE\xFF", 6)));
    // Two of the six bytes are 0xFF, which makes eight. The CR is followed by LF and so gets no
    // NUL, and 0xFE is not escaped.
    EXPECT_EQ(inner.sent, std::string("\xFF\xFF\r\n\0\xFE\xFF\xFF", 8));
}

TEST_F(TelnetOverFakeLine, ASendThatMeetsAHangUpFails) {
    inner.HangUp();
    EXPECT_FALSE(line.Send("a"));
}

const std::string kSb = kIac + "\xFA", kSe = kIac + "\xF0";
const size_t kTenMegabytes = 10 << 20;

std::string Repeated(std::string_view piece, size_t bytes) {
    std::string repeated;
    // The loop can overshoot by up to one piece less a byte before resize cuts the result to
    // length. The piece must not be empty, or the loop would not end.
    repeated.reserve(bytes + piece.size());
    while (repeated.size() < bytes) repeated += piece;
    repeated.resize(bytes);
    return repeated;
}

// The same caller's line with telnet on and off.
class TypeAheadTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { ASSERT_TRUE(line.Open(1, 0)); }
    FakeSerialLine inner;
    // GetParam is the telnet switch here, so each test runs once with the protocol on and once
    // with it off.
    TelnetLine line{inner, [] { return GetParam(); }};
};

INSTANTIATE_TEST_SUITE_P(Telnet, TypeAheadTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "On" : "Off"; });

TEST_P(TypeAheadTest, AFloodIsDroppedAndTheNextKeyArrives) {
    struct Case {
        const char* what;
        std::string flood;
    };
    const Case cases[] = {
        {"a paste", Repeated("All work and no play makes Jack a dull boy.\r\n", kTenMegabytes)},
        {"CR NUL", Repeated(std::string("\r\0", 2), kTenMegabytes)},
        {"NUL", std::string(kTenMegabytes, '\0')},
        {"just past the bound", std::string(4097, 'x')},
    };
    // The rows share one line, so the short "1\r" must both arrive and end the flood before the
    // next row begins. The last row is one byte over the 4096 that the next test expects to be
    // kept.
    for (const Case& c : cases) {
        inner.Feed(c.flood);
        EXPECT_LE(ReadAll(line).size(), 16u) << c.what << ": a few keys at most";
        EXPECT_TRUE(inner.incoming.empty()) << c.what << ": read from the line, not left there";
        inner.Feed("1\r");
        EXPECT_EQ(ReadAll(line), "1\r") << c.what;
    }
}

TEST_P(TypeAheadTest, KeysTypedAheadAreKeptUpToTheBound) {
    const std::string menuKeys = "1\r2\rQ\r";
    inner.Feed(menuKeys);
    EXPECT_EQ(ReadAll(line), menuKeys);
    // The six menu keys read before do not count towards this: together they would make 4102
    // bytes, past the bound, yet all 4096 must arrive.
    const std::string bound(4096, 'a');
    inner.Feed(bound);
    EXPECT_EQ(ReadAll(line), bound) << "4 KB back to back is still type-ahead";
}

TEST_P(TypeAheadTest, AFloodGoesOnUntilAReadBringsOnlyAFewKeys) {
    inner.Feed(std::string(kTenMegabytes, 'x'));
    ReadAll(line);
    // A hundred bytes would be kept on a quiet line, but straight after a flood they are still
    // dropped; the two bytes of "ok" are few enough to end it.
    inner.Feed(std::string(100, 'y'));
    EXPECT_EQ(ReadAll(line), "") << "still the flood";
    inner.Feed("ok");
    EXPECT_EQ(ReadAll(line), "ok");
    const std::string paragraph(1000, 'z');
    inner.Feed(paragraph);
    EXPECT_EQ(ReadAll(line), paragraph) << "the flood is over: a new run";
}

// libtelnet holds 16 KB of a subnegotiation and hands the rest out as data;
// cut short before that, the rest stays protocol up to the IAC SE.
TEST_F(TelnetOverFakeLine, ALongSubnegotiationIsProtocolUpToItsEnd) {
    struct Case {
        const char* what;
        std::string option;
        size_t escapedPairs;  // "x" IAC IAC: two bytes of the subnegotiation
        size_t piece;         // the reads it comes in
    };
    const Case cases[] = {
        {"TTYPE, short", kTtype, 50, 7},
        {"TTYPE, past libtelnet's 16 KB", kTtype, 10000, 30000},
        {"TTYPE, past it in small reads", kTtype, 10000, 333},
        {"NAWS, 10 MB", kNaws, kTenMegabytes / 3, 64 * 1024},
    };
    for (const Case& c : cases) {
        // The length is a multiple of three so that no IAC IAC pair is cut. A lone IAC at the end
        // would pair with the one in IAC SE, and the subnegotiation would not end. For 10000
        // pairs, 30000 bytes on the wire stand for 20000 inside, which is past 16 KB.
        const std::string sent =
            kSb + c.option + Repeated("x\xFF\xFF", 3 * c.escapedPairs) + kSe + "k";
        std::string got;
        for (size_t at = 0; at < sent.size(); at += c.piece) {
            inner.Feed(sent.substr(at, c.piece));
            got += ReadAll(line);
        }
        EXPECT_EQ(got, "k") << c.what;
    }
}

TEST_F(TelnetOverFakeLine, KeysAfterAnEndlessSubnegotiationWaitForItsEnd) {
    inner.Feed(kSb + kTtype + std::string(kTenMegabytes, 'x') + "typed");
    EXPECT_EQ(ReadAll(line), "") << "no IAC SE yet: still the subnegotiation";
    inner.Feed(kSe + "k");
    EXPECT_EQ(ReadAll(line), "k");
    // One that ends in another command instead is over too: the command is heard.
    inner.Feed(kSb + kTtype + std::string(20000, 'x') + kWill + kTtype + "n");
    EXPECT_EQ(ReadAll(line), "n");
    // Nothing was cleared since SetUp, so this also shows that the endless subnegotiation before
    // it raised no answer.
    EXPECT_EQ(inner.sent, kDont + kTtype);
}

// A telnet line over a real socket: the caller's end is `peer`.
class TelnetOverSocket : public testing::Test {
  protected:
    void SetUp() override {
        InstallSignalHandlers();
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        peer = pair[0];
        doorEnd = pair[1];
        ASSERT_TRUE(line.OpenNamed("fd:" + std::to_string(doorEnd)));
        // Waits for the opening offer and removes it, so that later reads of the peer start at the
        // bytes under test.
        ASSERT_EQ(ReadPeer(kOffer.size()), kOffer);
    }
    void TearDown() override {
        line.Close();
        close(peer);
        close(doorEnd);
    }
    std::string ReadPeer(size_t count) const { return ReadFd(peer, count); }
    static std::string ReadFd(int fd, size_t count) {
        std::string got;
        // A stream may deliver in several parts, so this reads on until the count is reached. End
        // of file, an error or five seconds of silence returns what came so far, and the
        // comparison fails instead of hanging.
        while (got.size() < count) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, 5000) <= 0) break;
            char chunk[256];
            // Asks for no more than is still missing, so that bytes beyond the count stay for the
            // next call.
            const ssize_t n = read(fd, chunk, std::min(sizeof chunk, count - got.size()));
            if (n <= 0) break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }
    static void Write(int fd, std::string_view bytes) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int peer = -1, doorEnd = -1;
    PosixSerialLine socketLine;
    // Uses socketLine both as the line below and to decide on telnet, so it must be declared after
    // it.
    TelnetLine line{socketLine, [this] { return socketLine.IsSocket(); }};
};

TEST_F(TelnetOverSocket, AChildGetsTheCallersBytesUnescapedAndItsOwnEscaped) {
    const int child = line.HandToChild();
    ASSERT_GE(child, 0);
    EXPECT_NE(child, doorEnd);
    // A Zmodem data run: every byte is data to the program, a CR followed by
    // NUL while the caller has not taken binary mode.
    Write(child, std::string("\xFF\x18\r\0\xFF", 5));
    // Five bytes become eight: each 0xFF is doubled and the CR gains a NUL, although the program's
    // own next byte is already one.
    EXPECT_EQ(ReadPeer(8), std::string("\xFF\xFF\x18\r\0\0\xFF\xFF", 8));
    // Only IAC belongs to the protocol in a transfer: CR NUL is data.
    Write(peer, std::string("\xFF\xFF\r\0", 4) + kDo + kEcho + "x");
    EXPECT_EQ(ReadFd(child, 4), std::string("\xFF\r\0x", 4));
    // The receiver's last words, never read by the program, are the door's.
    Write(peer,
          "**\x18"
          "B0800000000022d\r\n");
    // Waits until the bytes have reached the child's end without reading them, so that taking the
    // line back has something to recover.
    pollfd wait{child, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 5000), 1);
    line.TakeBackFromChild();
    // Back with the door the text rules apply again, so the LF after the CR is dropped.
    EXPECT_EQ(ReadAll(line),
              "**\x18"
              "B0800000000022d\r");
    ASSERT_TRUE(line.Send("\xFF"));
    EXPECT_EQ(ReadPeer(2), "\xFF\xFF");
}

TEST_F(TelnetOverSocket, WhatTheChildWroteLastStillReachesTheCaller) {
    const int child = line.HandToChild();
    const std::string last(20000, '\xFF');
    Write(child, last);
    line.TakeBackFromChild();  // the program has ended
    // Nothing has been read at the peer until now, so these bytes had to survive the handover;
    // 20000 of them, each doubled, make 40000.
    const std::string got = ReadPeer(2 * last.size());
    EXPECT_EQ(got.size(), 2 * last.size());
    EXPECT_EQ(got.find_first_not_of('\xFF'), std::string::npos);
}

TEST_F(TelnetOverSocket, TheChildSeesTheCallerGo) {
    const int child = line.HandToChild();
    // Ends the connection both ways but leaves the descriptor open for TearDown to close.
    shutdown(peer, SHUT_RDWR);
    pollfd wait{child, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 5000), 1);
    char byte;
    // A read of zero bytes is end of file, which is how the program learns that the caller has
    // gone.
    EXPECT_EQ(read(child, &byte, 1), 0);
    line.TakeBackFromChild();
    EXPECT_FALSE(line.Carrier());
}

}  // namespace

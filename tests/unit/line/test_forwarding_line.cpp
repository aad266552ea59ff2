/*
 * Checks the forwarding base class one call at a time. AnsweringLine sits at the bottom, writes
 * each call down as text and returns a fixed answer; Bare stands on top of it, and the table makes
 * each call through Bare. A row passes when the answer matches and the log below holds exactly the
 * expected entry, so a call that stopped in the decorator would show as an empty log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "line/forwarding_line.h"

namespace {

// Notes every call with its arguments and answers none as a plain line would.
class AnsweringLine : public SerialLine {
  public:
    bool Open(int16_t comPort, int16_t irq) override {
        // Both numbers go into the text in order, so arguments that were swapped or dropped on the
        // way would not match "Open 3 4".
        return Note("Open " + std::to_string(comPort) + " " + std::to_string(irq), false);
    }
    bool OpenNamed(const std::string& name) override { return Note("OpenNamed " + name, false); }
    void Close() override { Note("Close"); }
    LineKind KindOfNamed(const std::string& name) const override {
        return Note("KindOfNamed " + name, LineKind::Socket);
    }
    void FlushInput() override { Note("FlushInput"); }
    bool ByteWaiting() override { return Note("ByteWaiting", true); }
    // The braces give the answer the exact return type, from which Note deduces its own.
    uint8_t ReadByte() override { return Note("ReadByte", uint8_t{'k'}); }
    bool Send(std::string_view bytes) override { return Note("Send " + std::string(bytes), false); }
    size_t PendingBytes() const override { return Note("PendingBytes", size_t{7}); }
    bool SendPending() override { return Note("SendPending", false); }
    void DropPending() override { Note("DropPending"); }
    bool Carrier() override { return Note("Carrier", false); }
    void SetDtr(bool on) override { Note(on ? "SetDtr on" : "SetDtr off"); }
    bool IsSerialPort() const override { return Note("IsSerialPort", true); }
    bool RelayedByHost() const override { return Note("RelayedByHost", true); }
    // Fd answers 5 and WriteFd 6, so a decorator that mixed up the two would be caught.
    int Fd() const override { return Note("Fd", 5); }
    int WriteFd() const override { return Note("WriteFd", 6); }
    CallerCharset Charset() const override { return Note("Charset", CallerCharset::Utf8); }
    void SetCharset(CallerCharset charset) override {
        // A charset other than Utf8 is noted under another name, so a changed argument fails the
        // comparison.
        Note(charset == CallerCharset::Utf8 ? "SetCharset utf8" : "SetCharset other");
    }
    int HandToChild() override { return Note("HandToChild", 9); }
    void TakeBackFromChild() override { Note("TakeBackFromChild"); }

    // Mutable because const calls such as PendingBytes and Fd have to be noted as well.
    mutable std::vector<std::string> calls;

  private:
    template <typename Answer>
    Answer Note(const std::string& call, Answer answer) const {
        // The call is logged first, then the answer is handed back unchanged, which lets each
        // override be a single return statement.
        calls.push_back(call);
        return answer;
    }
    // Overload for calls that return nothing; leaving out the answer selects it.
    void Note(const std::string& call) const { calls.push_back(call); }
};

// A decorator that changes nothing.
class Bare : public ForwardingLine {
  public:
    explicit Bare(SerialLine& inner) : ForwardingLine(inner) {}
};

struct Case {
    std::string call;  // as the line below notes it
    // Takes the base class, so the call goes through virtual dispatch as it would for a user who
    // knows only SerialLine.
    std::function<std::string(SerialLine&)> make;
    // Answers are compared as text so that one table can hold bools, numbers and names; calls
    // without an answer give an empty string.
    std::string answer;
};

std::string Said(bool answer) {
    return answer ? "true" : "false";
}

// Every call reaches the same call below, its arguments whole, and comes back
// with that line's answer.
TEST(ForwardingLine, EveryCallReachesTheLineBelow) {
    // In rows for void calls the comma operator makes the call first and then yields the empty
    // string. The \xFF in the Send row checks that a byte above 127 gets through.
    const Case cases[] = {
        {"Open 3 4", [](SerialLine& l) { return Said(l.Open(3, 4)); }, "false"},
        {"OpenNamed fd:7", [](SerialLine& l) { return Said(l.OpenNamed("fd:7")); }, "false"},
        {"Close", [](SerialLine& l) { return l.Close(), std::string(); }, ""},
        {"KindOfNamed stdio",
         [](SerialLine& l) { return std::string(LineKindName(l.KindOfNamed("stdio"))); },
         "a socket"},
        {"FlushInput", [](SerialLine& l) { return l.FlushInput(), std::string(); }, ""},
        {"ByteWaiting", [](SerialLine& l) { return Said(l.ByteWaiting()); }, "true"},
        {"ReadByte", [](SerialLine& l) { return std::string(1, char(l.ReadByte())); }, "k"},
        {"Send a\xFF", [](SerialLine& l) { return Said(l.Send("a\xFF")); }, "false"},
        {"PendingBytes", [](SerialLine& l) { return std::to_string(l.PendingBytes()); }, "7"},
        {"SendPending", [](SerialLine& l) { return Said(l.SendPending()); }, "false"},
        {"DropPending", [](SerialLine& l) { return l.DropPending(), std::string(); }, ""},
        {"Carrier", [](SerialLine& l) { return Said(l.Carrier()); }, "false"},
        {"SetDtr off", [](SerialLine& l) { return l.SetDtr(false), std::string(); }, ""},
        {"IsSerialPort", [](SerialLine& l) { return Said(l.IsSerialPort()); }, "true"},
        {"RelayedByHost", [](SerialLine& l) { return Said(l.RelayedByHost()); }, "true"},
        {"Fd", [](SerialLine& l) { return std::to_string(l.Fd()); }, "5"},
        {"WriteFd", [](SerialLine& l) { return std::to_string(l.WriteFd()); }, "6"},
        {"Charset", [](SerialLine& l) { return Said(l.Charset() == CallerCharset::Utf8); }, "true"},
        {"SetCharset utf8",
         [](SerialLine& l) { return l.SetCharset(CallerCharset::Utf8), std::string(); }, ""},
        {"HandToChild", [](SerialLine& l) { return std::to_string(l.HandToChild()); }, "9"},
        {"TakeBackFromChild", [](SerialLine& l) { return l.TakeBackFromChild(), std::string(); },
         ""},
    };
    for (const Case& c : cases) {
        // A fresh line for each row keeps earlier calls out of the log.
        AnsweringLine below;
        Bare line(below);
        EXPECT_EQ(c.make(line), c.answer) << c.call;
        // Comparing the whole list also catches a call that was forwarded twice or that set off a
        // second one.
        EXPECT_EQ(below.calls, std::vector<std::string>{c.call});
    }
}

}  // namespace

/*
 * Presents a VirtualScreen through TerminalView on a pseudo-terminal, then checks the bytes that
 * reach the master and the keys TerminalKeyboard makes of what is typed there. Drawn() drains the
 * output up to a marker, so tests call it once to discard earlier output and again to see what one
 * step added. The terminal's ECHO mode shows who holds it: off while the view does, on once it is
 * handed back. The view takes its console from a callback and TERM from the environment, so both
 * must be in place before it is built.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal_view.h"
#include "support/pseudo_terminal.h"
#include "terminal/virtual_screen.h"

namespace {

// The sysop's terminal is the slave of a pseudo-terminal; the test reads what
// the view draws from the master and types there.
class TerminalViewTest : public testing::Test {
  protected:
    explicit TerminalViewTest(int rows = 25, int columns = 80) : pty(rows, columns) {}

    ConsoleChoice Console() const { return {ConsoleChoice::Kind::Device, pty.slavePath}; }

    // Everything drawn so far: bytes written to our own slave descriptor come
    // out of the master after the view's.
    std::string Drawn() {
        // The number makes each marker unique ("<drawn 1>", "<drawn 2>"), so a search cannot stop
        // at one from an earlier call.
        const std::string marker = "<drawn " + std::to_string(++markers) + ">";
        EXPECT_EQ(write(pty.slave, marker.data(), marker.size()),
                  static_cast<ssize_t>(marker.size()));
        std::string got = pty.ReadUntil(marker);
        EXPECT_NE(got.find(marker), std::string::npos) << "the marker never arrived";
        return got.substr(0, got.find(marker));
    }

    PseudoTerminal pty;
    // Set before a test body builds its view; tests of other terminal types put their own
    // ScopedEnv over it.
    ScopedEnv term{"TERM", "xterm-256color"};
    VirtualScreen screen;
    int markers = 0;
};

TEST_F(TerminalViewTest, DrawsCp437AsUnicode) {
    TerminalView view([this] { return Console(); });
    screen.SetColour(14, 1);
    // In code page 437 the bytes C9 CD BB are a double-line corner, bar and corner. 18 is an up
    // arrow there but a control code to a terminal, so it must not go out as it stands.
    screen.Write("Hi \xC9\xCD\xBB \x18");
    view.Present(screen);
    ASSERT_TRUE(view.HasTerminal());
    const std::string drawn = Drawn();
    EXPECT_NE(drawn.find("Hi"), std::string::npos);
    EXPECT_NE(drawn.find("\u2554\u2550\u2557"), std::string::npos);
    EXPECT_NE(drawn.find("\u2191"), std::string::npos);
}

// The normal screen comes back without the door's last frame: its words go
// where the cursor was, below what the terminal showed before, from the first
// row that shows anything. A terminal without an alternate screen still shows
// the frame: only a line end, so that what follows goes below it.
TEST_F(TerminalViewTest, LeavesTheLastWordsBelowWhatWasThere) {
    struct Case {
        const char* term;
        bool leave;
        bool repeated;       // the words are written again
        const char* ending;  // what the terminal is left with last (its ONLCR adds a CR)
    };
    // In the first case the words begin on row 3, so blank rows 1 and 2 are dropped, while the
    // empty row between the words is kept. Each row is sent as a return, an erase to the line's
    // end, the text and CR LF.
    const Case cases[] = {
        {"xterm-256color", true, true,
         "\r\x1b[KReturning you to DOS\r\r\n\r\x1b[K\r\r\n\r\x1b[KBye\r\r\n"},
        {"xterm-256color", false, false, ""},
        {"vt100", true, false, "\r\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.term);
        {
            // Declared before the view and so destroyed after it: TERM still names the tested type
            // while the view's destructor gives the terminal back.
            ScopedEnv type("TERM", test.term);
            TerminalView view([this] { return Console(); });
            view.SetLeaveLastWords(test.leave);
            // The screen is shared by the cases, so each starts from a blank one.
            screen = VirtualScreen{};
            screen.MoveCursor(3, 1);
            screen.Write("Returning you to DOS\r\n\r\nBye");
            view.Present(screen);
            // Discards the frame, so the Drawn() after this block sees only what the view's
            // destructor sent.
            Drawn();
        }
        const std::string drawn = Drawn();
        EXPECT_EQ(drawn.find("\x1b[3;1H"), std::string::npos);  // never over the old rows
        EXPECT_EQ(drawn.find("Returning you to DOS") != std::string::npos, test.repeated);
        // An empty ending matches any output, so the second case rests on the two checks above.
        EXPECT_TRUE(drawn.ends_with(test.ending)) << drawn;
    }
}

TEST_F(TerminalViewTest, DrawsOnlyWhatChanged) {
    TerminalView view([this] { return Console(); });
    screen.Write("Hello from row one");
    view.Present(screen);
    ASSERT_NE(Drawn().find("Hello from row one"), std::string::npos);

    screen.MoveCursor(5, 10);
    screen.Write("X");
    view.Present(screen);
    const std::string second = Drawn();
    EXPECT_NE(second.find('X'), std::string::npos);
    EXPECT_EQ(second.find("Hello"), std::string::npos);

    // The screen equals what was last presented, so not even a cursor move may be sent.
    view.Present(screen);  // nothing new
    EXPECT_EQ(Drawn(), "");
}

// After the first paint the view writes the changes itself: the place, then
// the attribute from a reset, as xterm-256color's terminfo gives them.
TEST_F(TerminalViewTest, UpdatesInTheTerminalsOwnCodes) {
    struct Case {
        int fg, bg;
        const char* attribute;
    };
    // The screen numbers colours the DOS way, where 1 is blue, while the terminal's blue
    // background is 44. Foreground 14 becomes bright yellow, 93. Adding 16 to a foreground makes
    // it blink: 16 + 12 gives code 5 and then bright red, 91.
    const Case cases[] = {
        {14, 1, "\x1b(B\x1b[m\x1b[93m\x1b[44m"},
        {7, 0, "\x1b(B\x1b[m\x1b[37m\x1b[40m"},
        {16 + 12, 0, "\x1b(B\x1b[m\x1b[5m\x1b[91m\x1b[40m"},
    };
    TerminalView view([this] { return Console(); });
    // The first Present paints the whole screen; it is drained here so that the loop sees updates
    // alone.
    view.Present(screen);
    Drawn();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.attribute);
        screen.MoveCursor(5, 10);
        screen.SetColour(test.fg, test.bg);
        screen.Write(std::string(1, static_cast<char>(0xDB)));
        // Moves the cursor off the changed cell, which is why the expected bytes end by placing it
        // at 1;1.
        screen.MoveCursor(1, 1);
        view.Present(screen);
        EXPECT_EQ(Drawn(), std::string("\x1b[5;10H") + test.attribute + "\u2588\x1b[1;1H");
        // Blanks the cell again in the default colours, so the next case once more changes this
        // one cell.
        screen.MoveCursor(5, 10);
        screen.SetColour(7, 0);
        screen.Write(" ");
        view.Present(screen);
        Drawn();
    }
}

TEST_F(TerminalViewTest, ResumeRepaintsEverything) {
    TerminalView view([this] { return Console(); });
    TerminalKeyboard keyboard(view);
    screen.Write("Before the shell");
    view.Present(screen);
    Drawn();

    view.Suspend();
    EXPECT_NE(pty.LocalModes() & ECHO, 0u) << "the terminal is handed back as it was";
    EXPECT_EQ(keyboard.Fd(), -1);
    pty.Type("k");
    EXPECT_EQ(keyboard.ReadKey(), "") << "keys typed in the shell are the shell's";
    // Drops the bytes sent on suspending and the echo of the typed "k", leaving only the repaint
    // for the last check.
    Drawn();

    view.Resume();
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u);
    // The screen has not changed since it was presented, so finding its text proves a full repaint
    // and not an update.
    EXPECT_NE(Drawn().find("Before the shell"), std::string::npos);
}

TEST_F(TerminalViewTest, SuspendsNest) {
    TerminalView view([this] { return Console(); });
    view.Present(screen);
    view.Suspend();
    // Suspends are counted: after two, the first Resume leaves the terminal handed over and the
    // second takes it back.
    view.Suspend();
    view.Resume();
    EXPECT_NE(pty.LocalModes() & ECHO, 0u) << "still handed over";
    view.Resume();
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u);
    view.Resume();  // one too many does no harm
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u);
}

TEST_F(TerminalViewTest, BellRings) {
    TerminalView view([this] { return Console(); });
    view.Present(screen);
    Drawn();
    view.Bell();
    EXPECT_NE(Drawn().find('\a'), std::string::npos);
}

TEST_F(TerminalViewTest, FollowsTheChoice) {
    ConsoleChoice choice = Console();
    // Captured by reference, so assigning to choice changes what the view is told the next time it
    // asks.
    TerminalView view([&] { return choice; });
    TerminalKeyboard keyboard(view);
    EXPECT_TRUE(view.HasTerminal());
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u);

    choice = ConsoleChoice{};
    view.Present(screen);
    EXPECT_FALSE(view.HasTerminal());
    EXPECT_EQ(keyboard.Fd(), -1);
    EXPECT_EQ(keyboard.ReadKey(), "");
    EXPECT_NE(pty.LocalModes() & ECHO, 0u) << "given back when no longer chosen";

    choice = Console();
    // No Present comes between the new choice and this call, so asking is enough to take the
    // terminal again.
    EXPECT_TRUE(view.HasTerminal());
    EXPECT_GE(keyboard.Fd(), 0);
}

TEST_F(TerminalViewTest, ADeviceThatIsNoTerminal) {
    TerminalView view([] { return ConsoleChoice{ConsoleChoice::Kind::Device, "/dev/null"}; });
    TerminalKeyboard keyboard(view);
    view.Present(screen);
    EXPECT_FALSE(view.HasTerminal());
    EXPECT_EQ(keyboard.Fd(), -1);
}

TEST_F(TerminalViewTest, ATerminalThatHangsUpIsLetGo) {
    TerminalView view([this] { return Console(); });
    TerminalKeyboard keyboard(view);
    view.Present(screen);
    ASSERT_GE(keyboard.Fd(), 0);
    pty.CloseMaster();
    // This read is what discovers the hang-up; the keyboard stops offering its descriptor
    // afterwards.
    EXPECT_EQ(keyboard.ReadKey(), "");
    EXPECT_EQ(keyboard.Fd(), -1) << "a dead terminal would wake every wait";
    // Drawing and ringing without a terminal must simply return, so there is nothing further to
    // check.
    view.Present(screen);
    view.Bell();
}

struct TypedCase {
    const char* bytes;  // as xterm sends them
    std::string key;
};

TEST_F(TerminalViewTest, KeysAsTheDoorKnowsThem) {
    TerminalView view([this] { return Console(); });
    TerminalKeyboard keyboard(view);
    view.Present(screen);
    // The cases cover cursor and function keys in both of xterm's forms, Alt as an ESC prefix, and
    // ESC alone. Delete (7F) becomes a backspace, and the UTF-8 pair C3 A9, an e with acute
    // accent, becomes its code page 437 byte, 82.
    const TypedCase cases[] = {
        {"\x1bOA", ExtendedKey(ScanCode::Up)},
        {"\x1bOD", ExtendedKey(ScanCode::Left)},
        {"\x1bOH", ExtendedKey(ScanCode::Home)},
        {"\x1bOR", ExtendedKey(ScanCode::F3)},
        {"\x1b[15~", ExtendedKey(ScanCode::F5)},
        {"\x1b[21~", ExtendedKey(ScanCode::F10)},
        {"\x1bx", ExtendedKey(ScanCode::AltX)},
        {"\x1bN", ExtendedKey(ScanCode::AltN)},
        {"\x1b", "\x1b"},
        {"a", "a"},
        {"\x7f", "\b"},
        {"\r", "\r"},
        {"\xc3\xa9", "\x82"},
    };
    for (const TypedCase& c : cases) {
        pty.Type(c.bytes);
        ASSERT_TRUE(WaitReadable(keyboard.Fd()));
        // Adding 1 skips the first byte, which keeps a raw ESC out of the failure message.
        EXPECT_EQ(keyboard.ReadKey(), c.key) << c.bytes + 1;
        // Nothing may be left over: "\x1bOA" is one key, not an ESC followed by two letters.
        EXPECT_EQ(keyboard.ReadKey(), "");
    }
}

// A TERM that terminfo does not know still gets a mirror and raw keys, and
// the sysop a line saying what the console is drawn as.
TEST_F(TerminalViewTest, AnUnknownTermFallsBackToXterm) {
    struct Case {
        std::optional<std::string> term;
        std::string line;
    };
    // An unset TERM (nullopt) draws no remark; only a name that is set but unknown does.
    const Case cases[] = {
        {"xterm-256color", ""},
        {std::nullopt, ""},
        {"nosuchterm",
         "TERM=nosuchterm is not a terminal type known here: the console is drawn "
         "as xterm"},
    };
    for (const Case& c : cases) {
        const ScopedEnv termSet("TERM", c.term);
        TerminalView view([this] { return Console(); });
        TerminalKeyboard keyboard(view);
        screen.Write("Mirrored");
        view.Present(screen);
        ASSERT_TRUE(view.HasTerminal()) << c.line;
        const std::string drawn = Drawn();
        EXPECT_NE(drawn.find("Mirrored"), std::string::npos) << c.line;
        // The remark must appear exactly when the case expects one.
        EXPECT_EQ(drawn.find("is not a terminal type") != std::string::npos, !c.line.empty());
        if (!c.line.empty()) {
            EXPECT_NE(drawn.find(c.line + "\r\n"), std::string::npos) << "one whole line";
        }
        EXPECT_EQ(pty.LocalModes() & ECHO, 0u) << c.line;
        pty.Type("\x1bOA");
        ASSERT_TRUE(WaitReadable(keyboard.Fd()));
        EXPECT_EQ(keyboard.ReadKey(), ExtendedKey(ScanCode::Up)) << c.line;
    }
}

class SmallTerminalTest : public TerminalViewTest {
  protected:
    SmallTerminalTest() : TerminalViewTest(10, 40) {}
};

TEST_F(SmallTerminalTest, ShowsWhatFits) {
    TerminalView view([this] { return Console(); });
    for (int row = 1; row <= 25; ++row) {
        screen.MoveCursor(row, 1);
        // The closing bar keeps one label from matching inside another: "Row1" occurs in "Row10|",
        // but "Row1|" does not.
        screen.Write("Row" + std::to_string(row) + "|");
    }
    // Leaves the cursor outside the 10 by 40 terminal, which Present must cope with as well.
    screen.MoveCursor(25, 80);
    view.Present(screen);
    const std::string drawn = Drawn();
    EXPECT_NE(drawn.find("Row10|"), std::string::npos);
    EXPECT_EQ(drawn.find("Row11|"), std::string::npos);
}

TEST_F(TerminalViewTest, GivenBackAtExit) {
    const ChildHoldingTerminal child(
        [this] {
            // Held by a plain pointer, so std::exit destroys the pointer but not the view. Giving
            // the terminal back must therefore happen through something else that runs at exit.
            static TerminalView* view = new TerminalView([this] { return Console(); });
            view->Present(screen);
            return view->HasTerminal();
        },
        [] { std::exit(0); });  // no destructor runs
    ASSERT_EQ(child.TookTerminal(), 'y');
    EXPECT_EQ(pty.LocalModes() & ECHO, 0u) << "the child has the terminal";
    ASSERT_TRUE(child.Release());
    EXPECT_NE(pty.LocalModes() & ECHO, 0u);
}

}  // namespace

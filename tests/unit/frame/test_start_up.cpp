/*
 * Runs the door's opening through OpenDoor() and, on their own, the terminal probe DetectAnsi()
 * and the decision CharsetFromCursorReport(), with fakes for the clock, the line and the
 * environment. A StartUpTest case writes q.cfg and a drop file, opens the door with a command
 * line, and reads the outcome from the DoorState, the door's work area and what the fake line
 * recorded. Tests that loop over cases share one fixture, so they put back by hand what an earlier
 * pass could have left. The probe tests script the terminal's replies before they call the probe,
 * then compare the exact bytes sent.
 */
#include <filesystem>

#include "frame/start_up.h"
#include "frame_test.h"
#include "text/text.h"

namespace {

// The DOOR.SYS of a remote caller on COM1; line 1 decides local or remote.
std::vector<std::string> DoorSysLines(const std::string& port = "COM1:") {
    std::vector<std::string> lines(52, "0");
    lines[0] = port;
    lines[1] = "14400";
    lines[5] = "Y";
    lines[9] = "JOHN DOE";
    lines[18] = "45";
    lines[19] = "GR";
    lines[43] = "09:30";
    return lines;
}

// Starts each test from a blank DoorState with the clock at 10:20:30. The expected times follow
// from that clock: 10 * 60 + 20 = 620 minutes, and 37230 seconds since midnight.
class StartUpTest : public FrameTest {
  protected:
    StartUpTest() {
        state() = DoorState{};
        state().doorName = "Quillo!";
        fake.clock.Set(10, 20, 30);
    }
    // The door's configuration file and the DOOR.SYS it names, both in the
    // working directory.
    void GiveConfiguration(const std::vector<std::string>& doorSys = DoorSysLines()) {
        // The blanks around the first four values are deliberate: the path, the BBS name and both
        // parts of the sysop's name must come out trimmed, the last two joined as "Sam Sysop".
        Put("q.cfg", CrLfLines({"  door.sys  ", "  Night Owl BBS ", " Sam ", " Sysop ", "2", "4"}));
        // Written in capitals although q.cfg says "door.sys": the door puts the name in capitals
        // before it opens the file, which matters where file names are case-sensitive.
        Put("DOOR.SYS", CrLfLines(doorSys));
    }
    // EndingOf() turns the way the door stops into a value: a plain return, a program exit or a
    // fault with its code. A test can so compare failures without catching anything itself.
    Ending Open(const std::string& commandLine) {
        return EndingOf([&] { OpenDoor(door(), commandLine); });
    }
};

TEST_F(StartUpTest, RemoteCallerFromTheConfigurationAndDropFile) {
    GiveConfiguration();

    ASSERT_EQ(Open("q.cfg").kind, Ending::Returned);

    const DoorState& s = state();
    EXPECT_EQ(s.dropFilePath, "DOOR.SYS");
    EXPECT_EQ(s.bbsName, "Night Owl BBS");
    EXPECT_EQ(s.sysopName, "Sam Sysop");
    EXPECT_EQ(s.userName, "JOHN DOE");
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_FALSE(s.localMode);
    EXPECT_EQ(s.doorStartMinutes, 620);
    EXPECT_EQ(s.lastKeySeconds, 10 * 3600 + 20 * 60 + 30);
    EXPECT_EQ(s.lineEnd, "\r\n");
    EXPECT_EQ(s.minutesLeft, 45);
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorColumn, 1);
    EXPECT_EQ(door().work.configLines.size(), 6u);
    EXPECT_EQ(door().work.configLines[4], "2");
    EXPECT_TRUE(fake.line.open);
    EXPECT_EQ(fake.line.lastComPort, 1);
    EXPECT_TRUE(door().work.listeningForCarrier);
    EXPECT_EQ(Sent(), "\f");  // no ANSI known before the probe: a form feed clears
}

// One digit after the slash counts, so "/10" gives 1, and a character that is no digit gives 0.
// The environment is asked only when the command line names the variable: "q.cfg" alone gives 0
// although IRQ is "7".
TEST_F(StartUpTest, IrqFromTheCommandLine) {
    struct Case {
        const char* commandLine;
        const char* irqVariable;
        int16_t irq;
    };
    for (const Case c :
         {Case{"q.cfg /2", "", 2}, Case{"q.cfg /%IRQ%", "5", 5}, Case{"q.cfg /10", "", 1},
          Case{"q.cfg", "7", 0}, Case{"q.cfg /x", "", 0}}) {
        GiveConfiguration();
        fake.processes.environment = {{"IRQ", c.irqVariable}};
        // The state lives on between passes. Without this, the 1 from "/10" could still be there
        // when the next case expects 0.
        state().comIrq = 0;

        Open(c.commandLine);

        EXPECT_EQ(state().comIrq, c.irq) << c.commandLine;
        EXPECT_EQ(fake.line.lastIrq, c.irq) << c.commandLine;
    }
}

// The word counts in either case, alone or after other arguments. No q.cfg is written here, so a
// plain return also shows that the configuration named in front of LOCAL is not needed.
TEST_F(StartUpTest, WordLocalRunsAtTheConsoleWithoutFiles) {
    for (const char* commandLine : {"LOCAL", "local", "q.cfg LOCAL", "q.cfg /2 LOCAL"}) {
        // Both are reset because the results are spread over both: startedLocal sits in the work
        // area, and a true left by the first pass would satisfy the later ones.
        state() = DoorState{};
        door().work = FrameWork{};

        ASSERT_EQ(Open(commandLine).kind, Ending::Returned) << commandLine;

        const DoorState& s = state();
        EXPECT_TRUE(door().work.startedLocal);
        EXPECT_EQ(s.userName, "SysOp");
        EXPECT_EQ(s.firstName, "SysOp");
        EXPECT_EQ(s.minutesLeftAtStart, 999);
        EXPECT_EQ(s.timesOn, 1);
        EXPECT_EQ(s.bbsName, "Local");
        EXPECT_EQ(s.comPort, 1);
        EXPECT_EQ(s.nodeNumber, 1);
        EXPECT_TRUE(s.localMode);
        EXPECT_TRUE(s.localDisplay);
        EXPECT_EQ(s.logonTime, "10:20");
        EXPECT_EQ(s.logonMinutes, 620);
        EXPECT_EQ(s.lastDateCalled, "122192");
        EXPECT_EQ(s.connectSpeed, "LOCAL");
        EXPECT_EQ(s.portSpeed, "LOCAL");
        EXPECT_TRUE(s.ansiMode);
        EXPECT_TRUE(s.colourMode);
        EXPECT_EQ(s.dropKind, DropKind::None);
        EXPECT_EQ(fake.line.opens, 0);
        EXPECT_EQ(Sent(), "");
    }
}

// LOCAL has to stand as a word of its own; the same letters inside a path do not start local mode.
TEST_F(StartUpTest, PathHoldingTheLettersLocalIsStillAConfigurationFile) {
    GiveConfiguration();
    std::filesystem::create_directories("usr/local/bbs");
    // Only q.cfg moves. DOOR.SYS stays in the working directory, so the test also holds the rule
    // that a bare drop file name is looked up there and not beside the configuration.
    std::filesystem::rename("q.cfg", "usr/local/bbs/q.cfg");

    ASSERT_EQ(Open("usr/local/bbs/q.cfg").kind, Ending::Returned);

    EXPECT_FALSE(door().work.startedLocal);
    EXPECT_EQ(state().userName, "JOHN DOE");
    EXPECT_TRUE(fake.line.open);
}

// A local caller can come about in two ways, and the door keeps them apart: localMode is set for
// both, startedLocal only for the word on the command line. Here the drop file decides, so
// dropKind is DoorSys and not None.
TEST_F(StartUpTest, DropFileSayingLocalOpensNoPort) {
    GiveConfiguration(DoorSysLines("COM0:"));

    Open("q.cfg");

    EXPECT_TRUE(state().localMode);
    EXPECT_FALSE(door().work.startedLocal);
    EXPECT_EQ(state().dropKind, DropKind::DoorSys);
    EXPECT_EQ(fake.line.opens, 0);
}

// Not COM1: to COM4: on line 1 and no Y on line 6, as in a DOOR.SYS of
// numbers only: the local caller's visit is still shown on the console; a
// remote caller's display stays as the drop file says.
TEST_F(StartUpTest, LocalCallersVisitIsShownWhateverLineSixSays) {
    // Thirty-two digits are more than a 64-bit integer holds, so the door must get past such a
    // line without failing on the conversion.
    const std::string number(32, '9');
    const struct {
        const char* port;
        bool localMode, localDisplay;
    } cases[] = {{"COM0:", true, true},
                 {"99999999999999999999999999999999", true, true},
                 {"COM1:", false, false}};
    for (const auto& c : cases) {
        state() = DoorState{};
        std::vector<std::string> lines = DoorSysLines(c.port);
        lines[5] = number;
        GiveConfiguration(lines);
        ASSERT_EQ(Open("q.cfg").kind, Ending::Returned) << c.port;
        EXPECT_EQ(state().localMode, c.localMode) << c.port;
        EXPECT_EQ(state().localDisplay, c.localDisplay) << c.port;
    }
}

// The first name is the part before the blank; a name of one word leaves it empty and is not
// copied into it.
TEST_F(StartUpTest, FirstNameFromAUserNameOfTwoWordsOnly) {
    for (const auto& [userName, firstName] :
         std::vector<std::pair<std::string, std::string>>{{"JOHN DOE", "JOHN"}, {"CHER", ""}}) {
        auto lines = DoorSysLines();
        lines[9] = userName;
        GiveConfiguration(lines);
        // Clears the "JOHN" of the first pass, which would otherwise still stand there when "CHER"
        // expects an empty first name.
        state().firstName.clear();
        Open("q.cfg");
        EXPECT_EQ(state().firstName, firstName) << userName;
    }
}

// Variable names match in either case, and a variable is replaced once: the second %PCBDIR% stays
// as text. "C:" + "\PCB" + "\PCBOARD.SYS" gives the path. No such file is written, so the test
// looks at the path and not at the ending.
TEST_F(StartUpTest, PcboardVariablesInTheDropFilePath) {
    Put("q.cfg", CrLfLines({"%pcbdrive%%PCBDIR%\\pcboard.sys %PCBDIR%", "BBS", "A", "B"}));
    fake.processes.environment = {{"PCBDRIVE", "C:"}, {"PCBDIR", "\\PCB"}};

    Open("q.cfg");

    EXPECT_EQ(state().dropFilePath, "C:\\PCB\\PCBOARD.SYS %PCBDIR%");
}

TEST_F(StartUpTest, AWrapperNamesTheDropFileInPlaceOfLineOne) {
    Put("q.cfg", CrLfLines({"%PCBDIR%/DOOR32.SYS", "BBS", "A", "B"}));
    fake.processes.environment = {{"QUILLO_DROP_FILE", "%PCBDIR%/chain.txt"}, {"PCBDIR", "/n1"}};

    Open("q.cfg");

    EXPECT_EQ(state().dropFilePath, "/n1/CHAIN.TXT");
}

// A configuration or a drop file that does not exist gives 53; a configuration that ends after
// three lines, before the second part of the sysop's name, gives 62. In all three cases the line
// must stay untouched.
TEST_F(StartUpTest, FailuresBeforeTheCallerIsKnown) {
    struct Case {
        const char* commandLine;
        std::string configuration;  // empty: no file
        Ending::Kind kind;
        int code;
    };
    for (const Case& c :
         {Case{"missing.cfg", "", Ending::Fault, 53},
          Case{"q.cfg", "DOOR.SYS\r\nBBS\r\nSam\r\n", Ending::Fault, 62},
          Case{"q.cfg", "NOWHERE/DOOR.SYS\r\nBBS\r\nSam\r\nSysop\r\n", Ending::Fault, 53}}) {
        // Takes away the file of the previous case. On the first pass there is none, which
        // std::filesystem::remove() reports by returning false and not by throwing.
        std::filesystem::remove(Path("q.cfg"));
        if (!c.configuration.empty()) Put("q.cfg", c.configuration);

        const Ending ending = Open(c.commandLine);

        EXPECT_EQ(ending.kind, c.kind) << c.commandLine << c.configuration;
        EXPECT_EQ(ending.code, c.code) << c.commandLine << c.configuration;
        EXPECT_EQ(fake.line.opens, 0);
    }
}

// A missing path is a normal exit after a message, a bell and a wait of 3 seconds, not a fault.
// The message has 41 characters, so centring it on 80 columns leaves (80 - 41) / 2 = 19 blanks in
// front.
TEST_F(StartUpTest, NoConfigurationPathEndsTheProgram) {
    const Ending ending = Open("");

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(Row(20), std::string(19, ' ') + "No Configuration file has been specified!");
    EXPECT_EQ(fake.clock.waitedSeconds, 3);
    EXPECT_EQ(fake.mirror.bells, 1);
}

// The configuration and drop file are good here, so the fault can come only from the refused COM1.
TEST_F(StartUpTest, LineThatCannotBeOpenedIsDeviceUnavailable) {
    GiveConfiguration();
    fake.line.openSucceeds = false;

    const Ending ending = Open("q.cfg");

    EXPECT_EQ(ending.kind, Ending::Fault);
    EXPECT_EQ(ending.code, 68);
}

// DOOR32.SYS names the line, but hosts differ in what they mean: the handle
// when it is a socket or terminal (with comm type 0 only while the standard
// streams are no terminal), else the standard streams, never the serial port
// unless QUILLO_COM1 names it.
TEST_F(StartUpTest, TheLineDoor32SysHandsOver) {
    using K = LineKind;
    // One host's way of handing over the line. The keys of kinds are the names the fake line
    // knows, "fd:" plus the handle or "stdio"; a name left out is not open. An empty namedOpens
    // means that nothing may be opened by name and COM1 has to be used.
    struct Case {
        const char* what;
        const char* commType;
        const char* handle;
        std::map<std::string, LineKind> kinds;
        const char* quilloCom1;
        std::vector<std::string> namedOpens;
        bool comPortOpened;
    };
    const Case cases[] = {
        {"telnet socket",
         "2",
         "6",
         {{"fd:6", K::Socket}, {"stdio", K::Terminal}},
         "",
         {"fd:6"},
         false},
        {"comm type 0 with a socket",
         "0",
         "6",
         {{"fd:6", K::Socket}, {"stdio", K::Other}},
         "",
         {"fd:6"},
         false},
        {"WWIV STDIO: a socket, the streams a terminal",
         "0",
         "6",
         {{"fd:6", K::Socket}, {"stdio", K::Terminal}},
         "",
         {"stdio"},
         false},
        {"comm type 0, handle no line", "0", "9", {{"stdio", K::Pipe}}, "", {"stdio"}, false},
        {"comm type 0, no handle", "0", "", {}, "", {"stdio"}, false},
        {"ENiGMA: handle -1, the streams a pipe",
         "2",
         "-1",
         {{"stdio", K::Pipe}},
         "",
         {"stdio"},
         false},
        {"handle a file, the streams a socket",
         "2",
         "4",
         {{"fd:4", K::Other}, {"stdio", K::Socket}},
         "",
         {"stdio"},
         false},
        {"handle no line, QUILLO_COM1 set",
         "2",
         "-1",
         {{"stdio", K::Terminal}},
         "/dev/ttyUSB0",
         {},
         true},
        {"serial, handle no line, QUILLO_COM1 set", "1", "3", {}, "/dev/ttyS1", {}, true},
    };
    for (const Case& c : cases) {
        state() = DoorState{};
        // A new fake line drops the record of opens and the last port; otherwise namedOpens would
        // grow from case to case and the comparison below would fail.
        fake.line = FakeSerialLine{};
        fake.line.kinds = c.kinds;
        // The expected names are also the ones that can be opened. In the case with a terminal on
        // stdio and QUILLO_COM1 set the list is empty, which pins the order: the named device goes
        // before the standard streams.
        fake.line.namesThatOpen = c.namedOpens;
        fake.processes.environment = {{"QUILLO_COM1", c.quilloCom1}};
        Put("q.cfg", CrLfLines({"DOOR32.SYS", "Night Owl BBS", "Sam", "Sysop"}));
        Put("DOOR32.SYS", CrLfLines({c.commType, c.handle, "38400", "NOB", "1", "Jane Caller"}));

        ASSERT_EQ(Open("q.cfg").kind, Ending::Returned) << c.what;

        EXPECT_EQ(fake.line.namedOpens, c.namedOpens) << c.what;
        // 0 is the fake's value while no numbered port has been opened.
        EXPECT_EQ(fake.line.lastComPort, c.comPortOpened ? 1 : 0) << c.what;
        EXPECT_TRUE(fake.line.open) << c.what;
        EXPECT_FALSE(state().localMode) << c.what;
        EXPECT_EQ(state().userName, "Jane Caller") << c.what;
    }
}

// Two ways to end in fault 68. With no usable line at all, nothing is opened and the detail lists
// what was looked at; with a socket that refuses to open, one attempt is made and the door does
// not fall back to another line.
TEST_F(StartUpTest, ALineDoor32SysCannotGiveIsNamedInTheFault) {
    struct Case {
        const char* handle;
        std::map<std::string, LineKind> kinds;
        const char* detail;
        int opens;
    };
    const Case cases[] = {
        {"9",
         {{"stdio", LineKind::Other}},
         "no line for the caller (DOOR32.SYS comm type 2, handle 9: no open descriptor; the "
         "standard streams are no terminal, socket or pipe, and QUILLO_COM1 names no device)",
         0},
        {"9", {{"fd:9", LineKind::Socket}}, "cannot open descriptor 9", 1},
    };
    for (const Case& c : cases) {
        state() = DoorState{};
        fake.line = FakeSerialLine{};
        fake.line.kinds = c.kinds;
        Put("q.cfg", CrLfLines({"DOOR32.SYS", "Night Owl BBS", "Sam", "Sysop"}));
        Put("DOOR32.SYS", CrLfLines({"2", c.handle, "38400"}));
        // Caught here and not through Open(), because the detail text is compared too.
        try {
            OpenDoor(door(), "q.cfg");
            ADD_FAILURE() << "the door opened no line and went on";
        } catch (const DoorFault& fault) {
            EXPECT_EQ(fault.number, 68);
            EXPECT_EQ(fault.detail, c.detail);
            EXPECT_EQ(fake.line.opens, c.opens) << "no serial port is tried";
        }
    }
}

// The terminal's answer to the cursor request, with ansiMode as it was before the probe and as it
// must be afterwards.
struct AnsiCase {
    const char* name;
    std::string reply;
    int replyAfterSeconds;  // 0: the terminal answers the request at once
    bool before, after;
};

class DetectAnsiTest : public FrameTest, public ::testing::WithParamInterface<AnsiCase> {};

TEST_P(DetectAnsiTest, CursorPositionReportSetsAnsi) {
    const AnsiCase& c = GetParam();
    state().ansiMode = c.before;
    fake.line.Feed("typed ahead");  // flushed before the request goes out
    // The immediate answer is fed from the send hook, once the request has gone out. Fed
    // beforehand, it would be flushed together with the typed-ahead text and the probe would see
    // silence.
    if (c.replyAfterSeconds == 0)
        fake.line.onSend = [this, c](std::string_view bytes) {
            if (bytes.find("\x1b[6n") != std::string_view::npos) fake.line.Feed(c.reply);
        };
    else
        CallerTypesAfter(c.replyAfterSeconds, c.reply);

    DetectAnsi(door());

    EXPECT_EQ(state().ansiMode, c.after);
    EXPECT_EQ(Sent(), " \x1b[6n");
    // A good report ends the wait at once, so the elapsed time equals the reply's delay, and what
    // came behind the report ("xy") is dropped with it. The other branch also takes the case where
    // ANSI was already on and nobody answers: silence does not switch it off.
    if (c.after && !c.before) {
        EXPECT_TRUE(fake.line.incoming.empty());  // no part of the report is left as typing
        EXPECT_EQ(ElapsedSeconds(), c.replyAfterSeconds);
    } else {
        EXPECT_GE(ElapsedSeconds(), 2);  // the whole wait
        EXPECT_LE(ElapsedSeconds(), 3);
    }
}

// The names become part of the test names, so GoogleTest needs them to be unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies, DetectAnsiTest,
    ::testing::Values(AnsiCase{"ReportAtOnce", "\x1b[24;80R", 0, false, true},
                      AnsiCase{"ReportAfterASecond", "\x1b[1;1R", 1, false, true},
                      AnsiCase{"ReportWithMoreBehind", "\x1b[24;80Rxy", 0, false, true},
                      AnsiCase{"NoAnswer", "", 0, false, false},
                      AnsiCase{"AnswerWithoutBracket", "xyz", 0, false, false},
                      AnsiCase{"NoAnswerKeepsTheDropFilesAnsi", "", 0, true, true}),
    [](const ::testing::TestParamInfo<AnsiCase>& test) { return std::string(test.param.name); });

// The console is known to handle ANSI, so a local caller gets it without a request and without a
// wait.
TEST_F(StartUpTest, LocalCallerHasAnsiWithoutAsking) {
    state().localMode = true;
    state().ansiMode = false;

    DetectAnsi(door());

    EXPECT_TRUE(state().ansiMode);
    EXPECT_EQ(Sent(), "");
}

// The report comes without its leading ESC. The probe prints the three bytes of U+FEFF from column
// 1: UTF-8 terminals end in column 1 or 2, a CP437 terminal in column 4. Anything else, cut off or
// malformed, counts as CP437; "[1;10R" makes sure that the whole column number is read and not
// just its first digit.
TEST(CharsetProbe, DecisionFromTheCursorReport) {
    const std::pair<const char*, CallerCharset> cases[] = {
        {"[1;1R", CallerCharset::Utf8},   // U+FEFF has no width
        {"[24;2R", CallerCharset::Utf8},  // one cell for it: still one character
        {"[1;4R", CallerCharset::Cp437},  // three glyphs drawn
        {"[1;3R", CallerCharset::Cp437},  {"[1;10R", CallerCharset::Cp437},
        {"[1;R", CallerCharset::Cp437},   {"[1R", CallerCharset::Cp437},
        {"[1;1", CallerCharset::Cp437},                                // cut off
        {"[1;1xR", CallerCharset::Cp437}, {"", CallerCharset::Cp437},  // no answer
    };
    for (const auto& [report, charset] : cases)
        EXPECT_EQ(CharsetFromCursorReport(report), charset) << report;
}

struct CharsetProbeCase {
    const char* name;
    const char* ansiReply;
    const char* charsetReply;  // nullptr: the terminal never answers the second request
    CallerCharset after;
    std::string sent;
};

class AutoCharsetTest : public StartUpTest,
                        public ::testing::WithParamInterface<CharsetProbeCase> {};

TEST_P(AutoCharsetTest, SecondProbeSettlesTheLine) {
    const CharsetProbeCase& c = GetParam();
    fake.line.charset = CallerCharset::Auto;
    // The hook holds this counter by reference, so it may be called only while this test body is
    // running.
    int requests = 0;
    fake.line.onSend = [this, c, &requests](std::string_view bytes) {
        if (bytes.find("\x1b[6n") == std::string_view::npos) return;
        // The first request asks about ANSI, the second about the character set, so the replies
        // are told apart by their order.
        const char* reply = ++requests == 1 ? c.ansiReply : c.charsetReply;
        if (reply) fake.line.Feed(reply);
    };

    DetectAnsi(door());

    EXPECT_EQ(fake.line.charset, c.after);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_TRUE(fake.line.incoming.empty());  // no part of a report is left as typing
}

// The ANSI request, then a return to column 1, the three bytes of U+FEFF and the second request.
// The last return and ESC[K wipe any glyphs the probe left on the line.
const std::string kBothProbes = " \x1b[6n\r\xEF\xBB\xBF\x1b[6n\r\x1b[K";

INSTANTIATE_TEST_SUITE_P(
    Terminals, AutoCharsetTest,
    ::testing::Values(CharsetProbeCase{"Utf8Terminal", "\x1b[1;2R", "\x1b[1;1R",
                                       CallerCharset::Utf8, kBothProbes},
                      CharsetProbeCase{"Cp437Terminal", "\x1b[1;2R", "\x1b[1;4R",
                                       CallerCharset::Cp437, kBothProbes},
                      CharsetProbeCase{"SecondRequestUnanswered", "\x1b[1;2R", nullptr,
                                       CallerCharset::Cp437, kBothProbes},
                      // A terminal without ANSI would show the probe's bytes: it is not asked.
                      CharsetProbeCase{"NoAnsi", "", nullptr, CallerCharset::Cp437, " \x1b[6n"}),
    [](const ::testing::TestParamInfo<CharsetProbeCase>& test) {
        return std::string(test.param.name);
    });

// The scripted reply names column 2, which the second probe would take for UTF-8. CP437 surviving
// it, with one request sent, shows that the question was not put again.
TEST_F(StartUpTest, SettledCharsetIsNotAskedFor) {
    for (CallerCharset charset : {CallerCharset::Cp437, CallerCharset::Utf8}) {
        fake.line.sent.clear();
        fake.line.charset = charset;
        fake.line.onSend = [this](std::string_view) { fake.line.Feed("\x1b[1;2R"); };

        DetectAnsi(door());

        EXPECT_EQ(Sent(), " \x1b[6n");
        EXPECT_EQ(fake.line.charset, charset);
    }
}

}  // namespace

/*
 * Checks how a visit to the door ends: by a chosen exit, a log-off, a failure or a lost caller.
 * Exit calls ExitDoor directly and hands back an Ending, while Run goes through RunDoorGuarded,
 * which turns whatever the body throws into an exit code. Afterwards the tests read the fakes:
 * bytes sent, DTR changes, local rows, seconds waited and files in the scratch directory. The
 * fixture's door is shared within a test, so loops over cases either reset its flags or build a
 * FakeDoor of their own.
 */
#include <new>

#include "door/caller_line.h"
#include "dropfiles/door_sys.h"
#include "frame/door_run.h"
#include "frame/exit.h"
#include "frame/prompts.h"
#include "frame/start_up.h"
#include "frame_test.h"
#include "screen/markup.h"

namespace {

class ExitTest : public FrameTest {
  protected:
    // Takes the direct route, past the runner: the ending comes back as a value, so the test can
    // go on to look at the fakes.
    Ending Exit(const std::string& code) {
        return EndingOf([&] { ExitDoor(door(), code); });
    }
    int Run(const std::function<void()>& body) { return RunDoorGuarded(door(), body); }
    // A DOOR.SYS caller whose drop file lies in the scratch directory.
    void DoorSysCaller() {
        state().dropKind = DropKind::DoorSys;
        state().dropFilePath = Path("DOOR.SYS");
    }
};

// One row of the table: the letter given to ExitDoor and what must follow from it. Y says
// farewell, N leaves silently and G logs the caller off, so farewell and logOffLines are not true
// together.
struct ExitCodeCase {
    const char* code;
    DropKind dropKind;
    // Depends on the drop kind only for G: 62 for DOOR.SYS and GTUSER.BBS callers, 1 for
    // CALLINFO.BBS and USERINFO.DAT. Y and N give 0.
    int exitCode;
    bool farewell;
    bool logOffLines;
};

class ExitCodeTest : public ExitTest, public ::testing::WithParamInterface<ExitCodeCase> {};

TEST_P(ExitCodeTest, EndsWithTheCodeTheBbsExpects) {
    const ExitCodeCase& c = GetParam();
    state().dropKind = c.dropKind;
    state().dropFilePath = Path(c.dropKind == DropKind::UserinfoDat ? "USERINFO.DAT" : "DROP.FILE");

    const Ending ending = Exit(c.code);

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(ending.code, c.exitCode);
    // The code must be in the door's own work as well as in the ending.
    EXPECT_EQ(door().work.exitCode, c.exitCode);
    EXPECT_EQ(Sent().find("Thank you for using") != std::string::npos, c.farewell);
    EXPECT_EQ(Sent().find("Thanks for calling, John!") != std::string::npos, c.logOffLines);
    EXPECT_EQ(state().loggingOff, c.logOffLines ? 1 : 0);
    // The order matters: DTR goes down first, then up again. An exit without a log-off must leave
    // DTR alone, hence the empty list.
    const std::vector<bool> dtrDroppedAndRaised{false, true};
    EXPECT_EQ(fake.line.dtrChanges, c.logOffLines ? dtrDroppedAndRaised : std::vector<bool>());
    EXPECT_EQ(Sent().find("ATH1\r\n") != std::string::npos, c.logOffLines);
    // The line is closed in all cases, whether or not the modem was hung up.
    EXPECT_FALSE(fake.line.open);
}

// The lower-case rows show that the letter's case makes no difference.
INSTANTIATE_TEST_SUITE_P(Codes, ExitCodeTest,
                         ::testing::Values(ExitCodeCase{"Y", DropKind::ChainTxt, 0, true, false},
                                           ExitCodeCase{"y", DropKind::ChainTxt, 0, true, false},
                                           ExitCodeCase{"N", DropKind::ChainTxt, 0, false, false},
                                           ExitCodeCase{"G", DropKind::DoorSys, 62, false, true},
                                           ExitCodeCase{"G", DropKind::GtuserBbs, 62, false, true},
                                           ExitCodeCase{"G", DropKind::CallinfoBbs, 1, false, true},
                                           ExitCodeCase{"g", DropKind::UserinfoDat, 1, false,
                                                        true}));

TEST_F(ExitTest, LogOffShowsMinutesUsedAndHangsUpTheModemLast) {
    // 720 seconds pass, which the log-off reports as 12 minutes.
    fake.clock.Advance(12 * 60);
    UpdateTimeLeft(door());

    Exit("G");

    const std::string sent = Sent();
    const size_t used = sent.find("Minutes Used: 12");
    const size_t thanks = sent.find("Thanks for calling, John!");
    const size_t hangUp = sent.find("ATH1\r\n");
    ASSERT_NE(used, std::string::npos) << sent;
    // A text that was not found is npos, the largest size_t. A missing thanks would pass this
    // comparison but fail the next, and a missing hang-up would pass that one but fail the size
    // check, as npos + 6 wraps round to 5.
    EXPECT_LT(used, thanks);
    EXPECT_LT(thanks, hangUp);
    // The six bytes of ATH1, CR and LF must be the last ones sent: text sent after them would come
    // too late for the caller.
    EXPECT_EQ(hangUp + 6, sent.size());
    EXPECT_EQ(fake.clock.waitedSeconds, 8);
}

TEST_F(ExitTest, LogOffOfALocalCallerSendsNothingToTheModem) {
    state().localMode = true;
    state().connectSpeed = "LOCAL";
    // The log-off lines start below the cursor, so from row 5 they land on rows 6 and 8.
    state().cursorRow = 5;

    const Ending ending = Exit("G");

    // The exit code is still the log-off code, though there was no line to hang up.
    EXPECT_EQ(ending.code, 62);
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(fake.line.dtrChanges.empty());
    EXPECT_EQ(Row(6), "Minutes Used: 0");
    EXPECT_EQ(Row(8), "Thanks for calling, John!");
}

TEST_F(ExitTest, StartedLocalReturnsToDosAndWritesNoDropFile) {
    DoorSysCaller();
    // This flag, not localMode, makes the difference: the same G from a DOOR.SYS caller otherwise
    // ends with 62 and writes the file. The next test sets localMode alone.
    door().work.startedLocal = true;
    state().localMode = true;
    state().cursorRow = 4;
    // The fake screen's cursor is moved to the row the state holds, so that the two agree before
    // the message is written on the row below.
    fake.screen.MoveCursor(4, 1);

    const Ending ending = Exit("G");

    EXPECT_EQ(ending.code, 0);
    EXPECT_EQ(Row(5), "Returning you to DOS");
    // DoorSysCaller only sets the path and creates nothing, so a file here could only come from
    // the exit.
    EXPECT_FALSE(Exists("DOOR.SYS"));
    EXPECT_EQ(Sent(), "");
}

TEST_F(ExitTest, DoorMadeLocalByItsDropFileStillWritesItBack) {
    DoorSysCaller();
    state().localMode = true;
    state().connectSpeed = "LOCAL";

    Exit("Y");

    EXPECT_EQ(Get("DOOR.SYS").substr(0, 2), "\r\n");  // 52 lines as the state holds them
    EXPECT_EQ(Occurrences(Get("DOOR.SYS"), "\r\n"), kDoorSysLines);
}

TEST_F(ExitTest, FarewellWithoutAnsiIsCentredByBlanks) {
    struct Case {
        const char* doorName;
        const char* bbsName;
        // Halves round to the even number: "Thank you for using Quill" has 25 characters, and (80
        // - 25) / 2 = 27.5 gives 28, where plain truncation would give 27. The blank after
        // "reloads." is not counted: with Owl the text is 30 characters, so 25 blanks. The BBS
        // name loses its outer blanks before it is measured.
        std::string thanks, wait;
    };
    // "Thank YOU FOR USING Quillo!" is 27 characters: (80 - 27) / 2 = 26.5 -> 26.
    for (const Case& c :
         {Case{"Quillo!", "  Night Owl  ", std::string(26, ' ') + "Thank you for using Quillo!\r\n",
               std::string(22, ' ') + "Please wait while Night Owl reloads. \r\n"},
          Case{"Quill", "Owl", std::string(28, ' ') + "Thank you for using Quill\r\n",
               std::string(25, ' ') + "Please wait while Owl reloads. \r\n"}}) {
        FakeDoor plain;
        plain.state().ansiMode = false;
        plain.state().dropKind = DropKind::ChainTxt;
        plain.state().doorName = c.doorName;
        plain.state().bbsName = c.bbsName;

        EndingOf([&] { ExitDoor(plain.door, "Y"); });

        EXPECT_NE(plain.line.sent.find(c.thanks), std::string::npos) << plain.line.sent;
        EXPECT_NE(plain.line.sent.find(c.wait), std::string::npos) << plain.line.sent;
    }
}

TEST_F(ExitTest, UnknownDropKindIsReportedAndTheExitGoesOn) {
    state().dropKind = DropKind::None;

    const Ending ending = Exit("Y");

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_GE(fake.mirror.bells, 1);
    EXPECT_EQ(fake.clock.waitedSeconds, 4);
    bool shown = false;
    // The row of the message is left open, so all rows above the two status rows are searched.
    for (int row = 1; row <= 23; ++row) shown |= Row(row) == "Error writing System File!!";
    EXPECT_TRUE(shown);
}

TEST_F(ExitTest, ErrorTrapShowsTheErrorAndAppendsOneLinePerFailure) {
    fake.clock.Set(10, 15, 0);
    fake.screen.MoveCursor(3, 1);
    const Ending first = EndingOf([&] { DoorErrorHandler(door(), 53, 0); });
    fake.clock.Set(23, 59, 59);
    // The fields are year, month and day, while the log writes month first: 02-03-2001 is the
    // third of February.
    fake.clock.date = {2001, 2, 3};
    // Code 8 has no text of its own and shows as "Undefined error". The log still gets the number
    // and the line, 120.
    EndingOf([&] { DoorErrorHandler(door(), 8, 120); });

    EXPECT_EQ(first.kind, Ending::Exited);
    EXPECT_EQ(Get("PORTIC.ERR"),
              "Portico: ERROR #  53  in Line 0  ON 12-21-1992 AT 10:15:00\r\n"
              "Portico: ERROR #  8  in Line 120  ON 02-03-2001 AT 23:59:59\r\n");
    EXPECT_EQ(Row(4), "File not found  Aborting.......");
    EXPECT_EQ(Row(6), "Undefined error  Aborting.......");
    EXPECT_EQ(fake.screen.AttributeAt(4, 1), 0x8C);  // blinking light red
    // "File not found" fills columns 1 to 14 and two blanks follow, so column 17 is the A of
    // "Aborting", in steady bright white.
    EXPECT_EQ(fake.screen.AttributeAt(4, 17), 0x0F);
    EXPECT_EQ(Sent(), "");  // the caller gets no message
}

TEST_F(ExitTest, RunnerTurnsEveryFailureIntoTheErrorTrap) {
    struct Case {
        std::function<void()> body;
        const char* errorLine;
    };
    // The first two carry their own number into the log. A bad_alloc is logged as 7, and the
    // out_of_range that substr throws for a start beyond the end as 5.
    const std::vector<Case> cases = {
        {[] {
             throw DoorFault{62, 0};
         },
         "Portico: ERROR #  62  in Line 0 "},
        {[] { throw FileError(53, "DOOR.SYS", "missing"); }, "Portico: ERROR #  53  in Line 0 "},
        {[] { throw std::bad_alloc(); }, "Portico: ERROR #  7  in Line 0 "},
        {[] { (void)std::string("ab").substr(5); }, "Portico: ERROR #  5  in Line 0 "},
    };
    for (const Case& c : cases) {
        // The trap appends to the log, so a line left by the case before would be the one found at
        // the start of the file.
        RemoveFile("PORTIC.ERR");
        door().work.exiting = false;

        const int code = Run(c.body);

        EXPECT_EQ(code, 0);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(Get("PORTIC.ERR").rfind(c.errorLine, 0), 0u) << Get("PORTIC.ERR");
    }
}

TEST_F(ExitTest, FrameFailuresClearTheLocalScreenOthersLeaveIt) {
    struct Case {
        const char* name;
        std::function<void()> body;
        // Compared only where cleared is true.
        const char* text;
        bool cleared;
    };
    Put("empty.scr", "");
    // The configuration is readable but names a DOOR.SYS that does not exist, so OpenDoor gets
    // past the first file and fails at the second.
    Put("nodrop.cfg", CrLfLines({"DOOR.SYS", "Night Owl BBS", "Sam", "Sysop"}));
    const std::vector<Case> cases = {
        {"EmptyScreenFile",
         [&] {
             std::string name = "empty.scr";
             ShowFile(door(), name, 0, 0);
         },
         "Input Past End", true},
        {"MissingConfigurationFile", [&] { OpenDoor(door(), "nothere.cfg"); }, "File not found",
         true},
        {"MissingDropFile", [&] { OpenDoor(door(), "nodrop.cfg"); }, "File not found", false},
        {"DropFileNotWrittenBack",
         [&] {
             state().dropKind = DropKind::DoorSys;
             state().dropFilePath = Path("NO-SUCH-DIR/DOOR.SYS");
             ExitDoor(door(), "N");
         },
         "", false},
    };
    for (const Case& c : cases) {
        FakeDoor fresh;
        fake.screen = fresh.screen;
        door().work.exiting = false;
        fake.screen.MoveCursor(10, 1);
        fake.screen.Write("on the screen before");
        fake.screen.MoveCursor(12, 1);

        Run(c.body);

        // Both sides are bools: the old text must survive exactly when the case does not clear the
        // screen.
        EXPECT_EQ(Row(10) == "on the screen before", !c.cleared) << c.name;
        if (c.cleared) {
            // After a clear the message stands on row 2, one below the top, whatever row the
            // cursor was on before.
            EXPECT_EQ(Row(2), std::string(c.text) + "  Aborting.......") << c.name;
        }
    }
}

TEST_F(ExitTest, RunnerReturnsTheExitCode) {
    DoorSysCaller();
    EXPECT_EQ(Run([&] { ExitDoor(door(), "G"); }), 62);
    // A nonzero exit code is not a failure: 62 was asked for, so nothing is logged.
    EXPECT_FALSE(Exists("PORTIC.ERR"));
}

TEST_F(ExitTest, FailedWriteBackEndsInTheErrorTrapOnce) {
    state().dropKind = DropKind::DoorSys;
    state().dropFilePath = Path("NO-SUCH-DIR/DOOR.SYS");

    const int code = Run([&] { ExitDoor(door(), "Y"); });

    EXPECT_EQ(code, 0);
    // One line exactly: the trap must finish the exit without running into the failing write a
    // second time.
    EXPECT_EQ(Occurrences(Get("PORTIC.ERR"), "Portico: ERROR #"), 1);
    EXPECT_FALSE(fake.line.open);
}

TEST_F(ExitTest, HangUpDuringTheFarewellStillWritesTheDropFileBack) {
    DoorSysCaller();
    // The carrier is gone before the farewell starts, yet the exit must still reach the write-back
    // and end with 0, not in the error trap.
    fake.line.HangUp();

    const int code = Run([&] { ExitDoor(door(), "Y"); });

    EXPECT_EQ(code, 0);
    EXPECT_EQ(Occurrences(Get("DOOR.SYS"), "\r\n"), kDoorSysLines);
    EXPECT_FALSE(Exists("PORTIC.ERR"));
}

TEST_F(ExitTest, HangUpMetBySendingTakesTheCarrierLostExit) {
    DoorSysCaller();
    fake.line.HangUp();

    const int code = Run([&] { SendToCaller(door(), "hello"); });

    EXPECT_EQ(code, 0);
    // The offset counts from 0, so the text starts in column 20.
    EXPECT_EQ(Row(10).find("Carrier lost ..."), 19u);
    EXPECT_EQ(Occurrences(Get("DOOR.SYS"), "\r\n"), kDoorSysLines);
}

// The caller hangs up three lines into a long print: the print stops there,
// the carrier-lost exit runs once at the top and the drop file goes back. The
// frame trap a print runs under lets the hang-up through untouched.
TEST_F(ExitTest, HangUpDuringALongPrintEndsTheVisitThroughTheCarrierLostExit) {
    struct Case {
        const char* name;
        bool underFrameTrap;
        bool localDisplay;
    };
    for (const Case c : {Case{"Bare", false, true}, Case{"UnderTheFrameTrap", true, true},
                         Case{"UnderTheFrameTrapDisplayOff", true, false}}) {
        FakeDoor fresh;
        fake.screen = fresh.screen;
        fake.line.sent.clear();
        fake.line.carrier = true;
        // A new FrameWork drops the flags the last case left behind, such as an exit under way. It
        // must come before listeningForCarrier is set, or that would be lost too.
        door().work = FrameWork{};
        door().work.listeningForCarrier = true;
        DoorSysCaller();
        // Without this the file written by the case before could satisfy the line count below.
        RemoveFile(Path("DOOR.SYS"));
        state().localDisplay = c.localDisplay;
        fake.screen.MoveCursor(5, 1);
        fake.screen.Write("on the screen before");
        int linesSent = 0;
        fake.line.onSend = [&](std::string_view bytes) {
            // Other sends, such as colour codes, do not count: the test on the left keeps
            // ++linesSent from running for them.
            if (bytes.find("line ") != std::string_view::npos && ++linesSent == 3)
                fake.line.HangUp();
        };
        // Stays false when the hang-up leaves longPrint by an exception instead of letting the
        // loop run out.
        bool printReturned = false;
        const auto longPrint = [&] {
            for (int n = 1; n <= 40; ++n)
                PrintMarkup(door(), "line " + std::to_string(n), {.fg = 7, .newLine = true});
            printReturned = true;
        };

        const int code = Run([&] {
            if (c.underFrameTrap)
                UnderFrameTrap(door(), longPrint);
            else
                longPrint();
        });

        EXPECT_EQ(code, 0) << c.name;
        EXPECT_FALSE(printReturned) << c.name;
        EXPECT_NE(Sent().find("line 3"), std::string::npos) << c.name;
        EXPECT_EQ(Sent().find("line 4"), std::string::npos) << c.name;
        EXPECT_EQ(Occurrences(Get("DOOR.SYS"), "\r\n"), kDoorSysLines) << c.name;
        EXPECT_FALSE(Exists("PORTIC.ERR")) << c.name;
        // With the local display off the carrier-lost screen must not be drawn, so the old text on
        // row 5 is still there.
        if (c.localDisplay)
            EXPECT_EQ(Row(10).find("Carrier lost ..."), 19u) << c.name;
        else
            EXPECT_EQ(Row(5), "on the screen before") << c.name;
    }
}

}  // namespace

#include "dropfiles/drop_file.h"
#include "dropfiles/line_rules.h"
#include "frame/start_up.h"
#include "text/text.h"
#include "text_drop_file_test.h"

namespace {

class DropFileTest : public TextDropFileTest {
  protected:
    bool LocalScreenUntouched() const {
        for (int row = 1; row <= VirtualScreen::kRows; ++row)
            if (fake.screen.RowText(row) != std::string(VirtualScreen::kColumns, ' ')) return false;
        return fake.mirror.bells == 0 && fake.clock.waitedSeconds == 0;
    }
};

// The reader names its format first; with no file there the read then fails.
TEST_F(DropFileTest, ReaderIsChosenByTheEndOfThePath) {
    struct Case {
        const char* name;
        DropKind dropKind;
    };
    for (const Case c :
         {Case{"PCBOARD.SYS", DropKind::PcboardSys}, Case{"MYUSERS.SYS", DropKind::UsersSys},
          Case{"USERS.SYS", DropKind::UsersSys}, Case{"DOOR.SYS", DropKind::DoorSys},
          Case{"CALLINFO.BBS", DropKind::CallinfoBbs}, Case{"CHAIN.TXT", DropKind::ChainTxt},
          Case{"DORINFO1.DEF", DropKind::DorinfoDef}, Case{"DORINFO.DEF", DropKind::DorinfoDef},
          Case{"SFDOORS.DAT", DropKind::SfdoorsDat}, Case{"GTUSER.BBS", DropKind::GtuserBbs},
          Case{"userinfo.dat", DropKind::DoorSys}, Case{"door.sys", DropKind::DoorSys}}) {
        state().dropKind = DropKind::None;
        state().dropFilePath = dir.File("NODE1/") + c.name;

        const Ending ending = EndingOf([&] { ReadDropFile(door()); });

        EXPECT_NE(ending.kind, Ending::Returned) << c.name;
        EXPECT_EQ(state().dropKind, c.dropKind) << c.name;
    }
}

TEST_F(DropFileTest, UserinfoReadsTheDoorSysBesideItFirst) {
    dir.Put("door.sys", "COM1:\r\n");  // a DOOR.SYS too short to read
    state().dropFilePath = ToUpper(dir.File("USERINFO.DAT"));
    fake.screen.MoveCursor(3, 1);

    EndingOf([&] { EndOnRefusedDropFile(door(), ReadDropFile(door())); });

    EXPECT_EQ(Row(3), "Error reading " + ToUpper(dir.File("DOOR.SYS")));
}

TEST_F(DropFileTest, UnrecognisedNameShowsTheFormatsAndEndsTheDoor) {
    state().dropFilePath = "C:\\BBS\\USER.DAT";
    fake.screen.MoveCursor(2, 1);

    const Ending ending = EndingOf([&] { EndOnRefusedDropFile(door(), ReadDropFile(door())); });

    EXPECT_EQ(ending.kind, Ending::Exited);
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "Configuration error!  You must specify the path to one of the following:");
    EXPECT_EQ(Row(4), "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
    EXPECT_EQ(Row(5), "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS.");
    EXPECT_EQ(fake.mirror.bells, 1);
    EXPECT_EQ(fake.clock.waitedSeconds, 3);
}

// The reader refuses and shows nothing; start-up shows the reason.
TEST_F(DropFileTest, RefusedFilesComeBackAsReasons) {
    auto at = [&](const char* name) { return ToUpper(dir.File(name)); };
    struct Case {
        const char* named;    // what the configuration names
        const char* written;  // the file the reader meets
        std::string bytes;
        DropFileRefusal refusal;
        std::string shownPath;
    };
    for (const Case& c : {
             Case{"CALLINFO.BBS", "CALLINFO.BBS", "JOHN\r\n0\r\n", DropFileRefusal::TooShort,
                  at("CALLINFO.BBS")},
             Case{"DORINFO1.DEF", "DORINFO1.DEF", "COM1\r\nX\r\n", DropFileRefusal::TooShort,
                  at("DORINFO1.DEF")},
             Case{"DOOR.SYS", "DOOR.SYS", "COM1:\r\n96\r\n", DropFileRefusal::TooShort,
                  at("DOOR.SYS")},
             Case{"USERINFO.DAT", "DOOR.SYS", "COM1:\r\n", DropFileRefusal::TooShort,
                  at("DOOR.SYS")},
             Case{"PCBOARD.SYS", "PCBOARD.SYS", std::string(127, ' '), DropFileRefusal::TooShort,
                  at("PCBOARD.SYS")},
             // USERS.SYS names the PCBOARD.SYS beside it without its directory.
             Case{"USERS.SYS", "PCBOARD.SYS", "-1 0", DropFileRefusal::TooShort, "PCBOARD.SYS"},
             Case{"PCBOARD.SYS", "PCBOARD.SYS", std::string(128, ' '),
                  DropFileRefusal::NoConnectionSpeed, ""},
             Case{"USER.DAT", "USER.DAT", "JOHN\r\n", DropFileRefusal::UnknownName, ""},
         }) {
        SCOPED_TRACE(std::string(c.named) + " " + c.written);
        for (const std::string& name : dir.Names()) std::filesystem::remove(dir.File(name));
        dir.Put(ToLower(c.written), c.bytes);
        fake.state() = DoorState{};
        state().dropFilePath = at(c.named);

        const DropFileRead read = ReadDropFile(door());

        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_EQ(read.shownPath, c.shownPath);
        EXPECT_EQ(state().dropFilePath, at(c.named));
        EXPECT_TRUE(LocalScreenUntouched());
        EXPECT_EQ(dir.Get(ToLower(c.written)), c.bytes);
    }
}

TEST_F(DropFileTest, KindsWithoutAWriterWriteNothingAndUnknownKindsAreReported) {
    dir.Put("chain.txt", "17\r\n");
    state().dropFilePath = ToUpper(dir.File("CHAIN.TXT"));
    struct Case {
        DropKind dropKind;
        bool known;
    };
    for (const Case c : {Case{DropKind::ChainTxt, true}, Case{DropKind::GtuserBbs, true},
                         Case{DropKind::None, false}, Case{static_cast<DropKind>(-1), false}}) {
        state().dropKind = c.dropKind;
        EXPECT_EQ(WriteDropFile(door()), c.known) << static_cast<int>(c.dropKind);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"chain.txt"});
    EXPECT_EQ(dir.Get("chain.txt"), "17\r\n");
    EXPECT_TRUE(LocalScreenUntouched());
}

TEST_F(DropFileTest, ReadLinesFillsSlotsTrimmedAndStopsOrFailsAtTheEnd) {
    dir.Put("drop.txt", "  first  \r\nsecond\nthird\r\n");
    const std::string path = ToUpper(dir.File("DROP.TXT"));

    const auto lines = ReadLines(path, 6, 5, true);

    EXPECT_EQ(lines, (std::vector<std::string>{"", "first", "second", "third", "", "", ""}));
    const Ending ending = EndingOf([&] { ReadLines(path, 6, 5, false); });
    EXPECT_EQ(ending.kind, Ending::Fault);
    EXPECT_EQ(ending.code, 62);
    EXPECT_EQ(EndingOf([&] { ReadLines(dir.File("none.txt"), 6, 5, true); }).code, 53);
}

TEST_F(DropFileTest, NumbersFlagsAndTimesTakenFromLines) {
    struct NumberCase {
        const char* line;
        int32_t value;
    };
    for (const NumberCase c : {NumberCase{"  120 minutes", 120}, NumberCase{"letters", 0},
                               NumberCase{"2.5", 2}, NumberCase{"3.5", 4}, NumberCase{"-7", -7},
                               NumberCase{"", 0}, NumberCase{"99999999999", INT32_MAX}})
        EXPECT_EQ(FieldNumber<int32_t>(c.line), c.value) << c.line;

    for (const char* yes : {"Y"}) EXPECT_TRUE(YesFlag(yes));
    for (const char* no : {"y", "YES", "N", "", " Y"}) EXPECT_FALSE(YesFlag(no)) << no;

    struct TimeCase {
        const char* text;
        int16_t minutes;
    };
    for (const TimeCase c : {TimeCase{"09:55", 595}, TimeCase{"23:59", 1439}, TimeCase{"00:00", 0},
                             TimeCase{"7:05", 425}})
        EXPECT_EQ(HhMmMinutes(c.text), c.minutes) << c.text;
}

}  // namespace

// What BBSes and broken disks hand a door: empty, short, truncated, binary and
// oversized files. Each must end as the format says, and what is accepted must
// be written back whole.
#include "dropfiles/door_sys.h"
#include "text_drop_file_test.h"

namespace {

// One row for each drop file format, so that every test can run the same input through all of
// them. The member pointer lets a test check the time without knowing which field a format fills;
// writtenLines matters only when writtenBack is true.
struct Format {
    const char* name;
    DropKind kind;
    bool writtenBack;
    size_t writtenLines;
    bool shortFileExits;               // files below 12 bytes end the door
    int16_t DoorState::*minutesField;  // what the file's time line feeds
    int minutesLine;
};

const Format kFormats[] = {
    {"DORINFO1.DEF", DropKind::DorinfoDef, true, 12, true, &DoorState::minutesLeftAtStart, 12},
    {"CALLINFO.BBS", DropKind::CallinfoBbs, true, 36, true, &DoorState::minutesLeftAtStart, 5},
    {"SFDOORS.DAT", DropKind::SfdoorsDat, true, 32, false, &DoorState::minutesLeftAtStart, 7},
    {"CHAIN.TXT", DropKind::ChainTxt, false, 0, false, &DoorState::minutesUsed, 25},
    // Its own lines, after a sound DOOR.SYS beside it; only that is written back.
    {"USERINFO.DAT", DropKind::UserinfoDat, false, 0, false, &DoorState::minutesLeftAtStart, 8},
};

class BadInputTest : public TextDropFileTest {
  protected:
    // Starts from a blank state and a silent bell, since the tests call this many times on one
    // fixture. The result is empty when the read succeeds, -1 when the door ends, and a positive
    // number for a file error.
    std::optional<int> Read(const Format& format, const std::string& bytes) {
        state() = DoorState{};
        state().doorStartMinutes = 600;
        fake.mirror.bells = 0;
        // USERINFO.DAT needs a DOOR.SYS beside it, so a complete one with 0 on each line is
        // supplied and only the USERINFO.DAT lines are under test.
        if (format.kind == DropKind::UserinfoDat)
            dir.Put("door.sys", CrLfLines(std::vector<std::string>(kDoorSysLines, "0")));
        GiveDropFile(format.name, bytes);
        return FailureNumber(
            [&] { EndOnRefusedDropFile(door(), ReadDropFileAs(door(), format.kind)); });
    }
    // Builds lastLine lines of "x" with the first and last replaced. lastLine must be at least 1,
    // and at 1 the last text overwrites the first.
    static std::vector<std::string> Lines(std::string firstLine, int lastLine,
                                          const std::string& lastText) {
        std::vector<std::string> lines(static_cast<size_t>(lastLine), "x");
        lines[0] = std::move(firstLine);
        lines[static_cast<size_t>(lastLine - 1)] = lastText;
        return lines;
    }
};

TEST_F(BadInputTest, EmptyAndTinyFiles) {
    for (const auto& format : kFormats) {
        // The second text has 9 bytes, below the limit of 12 at which some formats refuse the
        // file. Whether refused or accepted, the file on disk must not change by reading it.
        for (std::string bytes : {std::string(), std::string("COM1\r\n0\r\n")}) {
            auto failure = Read(format, bytes);
            if (format.shortFileExits) {
                EXPECT_EQ(failure, -1) << format.name << " " << bytes.size() << " bytes";
                EXPECT_EQ(fake.mirror.bells, 1) << format.name;
            } else {
                EXPECT_EQ(failure, std::nullopt) << format.name << " " << bytes.size() << " bytes";
            }
            EXPECT_EQ(dir.Get(ToLower(format.name)), bytes) << format.name;
        }
    }
}

TEST_F(BadInputTest, MegabyteLineIsKeptWholeAndTheFileStaysInShape) {
    const std::string huge(1 << 20, 'A');
    for (const auto& format : kFormats) {
        auto lines = Lines(huge, format.minutesLine, "125");
        ASSERT_EQ(Read(format, CrLfLines(lines)), std::nullopt) << format.name;
        EXPECT_EQ(state().*format.minutesField, format.minutesLine == 25 ? 2 : 125) << format.name;
        if (!format.writtenBack) continue;
        UpdateTimeLeft(door());
        WriteDropFile(door());
        auto written = SplitTextLines(dir.Get(ToLower(format.name)));
        ASSERT_EQ(written.size(), format.writtenLines) << format.name;
        EXPECT_EQ(written[0].size(), format.name == std::string("SFDOORS.DAT") ? 1u : huge.size())
            << format.name;  // SFDOORS.DAT line 1 is the record number
    }
}

TEST_F(BadInputTest, BinaryBytesPassThroughUnchanged) {
    // The length is given because of the NUL inside. The bytes also include 0x1A, the DOS
    // end-of-file mark, which must not cut the text short.
    const std::string binary("JO\0HN\xFF\x1A\t\x80", 9);
    for (const auto& format : kFormats) {
        if (!format.writtenBack) continue;
        // The file has all the lines the format writes, so the written one must have the same
        // count. The binary text goes on a line that is carried as text, not one that is parsed as
        // a number.
        auto lines = Lines("0", static_cast<int>(format.writtenLines), "x");
        int textLine = format.name == std::string("SFDOORS.DAT") ? 2 : 1;  // the caller's name
        if (format.name == std::string("DORINFO1.DEF")) textLine = 9;      // the city
        lines[static_cast<size_t>(textLine - 1)] = binary;
        ASSERT_EQ(Read(format, CrLfLines(lines)), std::nullopt) << format.name;
        UpdateTimeLeft(door());
        WriteDropFile(door());
        auto written = SplitTextLines(dir.Get(ToLower(format.name)));
        ASSERT_EQ(written.size(), format.writtenLines) << format.name;
        EXPECT_EQ(written[static_cast<size_t>(textLine - 1)], binary) << format.name;
    }
}

TEST_F(BadInputTest, TruncatedLastLineAndUnixLineEndsStillCount) {
    for (const auto& format : kFormats) {
        auto lines = Lines("JOHN DOE", format.minutesLine, "125");
        std::string truncated = CrLfLines(lines);
        // Drops the final CR LF, so the time stands on a last line without an end.
        truncated.resize(truncated.size() - 2);
        std::string unix;
        for (const auto& line : lines) unix += line + "\n";
        for (const auto& bytes : {truncated, unix}) {
            ASSERT_EQ(Read(format, bytes), std::nullopt) << format.name;
            EXPECT_EQ(state().*format.minutesField, format.minutesLine == 25 ? 2 : 125)
                << format.name;
        }
    }
}

TEST_F(BadInputTest, WriteIntoAVanishedDirectoryIsTrappedAndLeavesNothing) {
    for (const auto& format : kFormats) {
        if (!format.writtenBack) continue;
        // 36 lines are enough for the longest of the formats written back.
        ASSERT_EQ(Read(format, CrLfLines(Lines("0", 36, "x"))), std::nullopt);
        // The path changes only after the read, so that it is the write that meets a directory
        // that does not exist.
        state().dropFilePath = dir.File("GONE/" + std::string(format.name));
        auto failure = FailureNumber([&] { WriteDropFile(door()); });
        ASSERT_TRUE(failure.has_value()) << format.name;
        // A positive number means a trapped file error; -1 would mean that the door had ended
        // instead.
        EXPECT_GT(*failure, 0) << format.name;
    }
    // Only the files given to the read remain, so the failed writes have left no partial or
    // temporary file.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"callinfo.bbs", "dorinfo1.def", "sfdoors.dat"}));
}

}  // namespace

/*
 * Checks how the PCBoard configuration file is found and read when PCBOARD.SYS is the drop file.
 * Each test writes a configuration, lets the reader follow it to the users file and the caller
 * log, and looks at the resulting state or file error number.
 */
#include <gtest/gtest.h>

#include "dropfiles/drop_file.h"
#include "pcb_fixtures.h"

namespace {

using namespace pcb_test;

class PcboardDatTest : public PcbFiles {
  protected:
    void SetUp() override {
        PcbFiles::SetUp();
        fake.state().dropFilePath = dir + "/PCBOARD.SYS";
    }
};

TEST_F(PcboardDatTest, PcbdatVariableNamesTheFile) {
    // With the default file gone, the read can succeed only through the variable. The variable is
    // in upper case and the file in lower case, so the name must also be matched without regard to
    // case.
    std::filesystem::remove(dir + "/pcboard.dat");
    WriteBytes(dir + "/config/node3.dat", PcbDat(usersFile, dir + "/logs/CALLER"));
    fake.processes.environment = {{"PCBDAT", dir + "/CONFIG/NODE3.DAT"}};
    ReadDropFileAs(fake.door, DropKind::PcboardSys);
    EXPECT_EQ(fake.state().callerLogPath, dir + "/logs/CALLER");
    EXPECT_EQ(fake.state().userCity, "SPRINGFIELD, IL");
}

TEST_F(PcboardDatTest, NeedsAll119Lines) {
    struct Case {
        std::string text;
        int error;
    };
    const std::string whole = PcbDat(usersFile, callerLogBase);
    const Case cases[] = {
        {PcbDat(usersFile, callerLogBase, 118), 62},
        {PcbDat(usersFile, callerLogBase, 29), 62},
        {"", 62},
        {whole.substr(0, whole.size() - 2), 0},  // last line without its CR LF
        {PcbDat(usersFile, callerLogBase, 200), 0},
    };
    for (const Case& c : cases) {
        WriteBytes(dir + "/pcboard.dat", c.text);
        FakeDoor door;
        door.state().dropFilePath = dir + "/PCBOARD.SYS";
        EXPECT_EQ(FileErrorNumberOf([&] { ReadDropFileAs(door.door, DropKind::PcboardSys); }),
                  c.error)
            << c.text.size() << " bytes";
    }
}

TEST_F(PcboardDatTest, PathLinesAreTakenUntrimmed) {
    WriteBytes(dir + "/pcboard.dat", PcbDat(usersFile, callerLogBase + " "));
    ReadDropFileAs(fake.door, DropKind::PcboardSys);
    EXPECT_EQ(fake.state().callerLogPath, callerLogBase + " ");

    // The leading blank stays part of the path, so no such users file exists and the read ends in
    // error 53.
    WriteBytes(dir + "/pcboard.dat", PcbDat(" " + usersFile, callerLogBase));
    FakeDoor door;
    door.state().dropFilePath = dir + "/PCBOARD.SYS";
    EXPECT_EQ(FileErrorNumberOf([&] { ReadDropFileAs(door.door, DropKind::PcboardSys); }), 53);
}

}  // namespace

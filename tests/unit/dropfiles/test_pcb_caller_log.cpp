#include <gtest/gtest.h>

#include "dropfiles/drop_file.h"
#include "dropfiles/pcb_records.h"
#include "pcb_fixtures.h"

namespace {

using namespace pcb_test;

class PcbLogOffTest : public PcbFiles {
  protected:
    void SetUp() override {
        PcbFiles::SetUp();
        fake.state().dropFilePath = dir + "/PCBOARD.SYS";
        fake.clock.date = {1992, 12, 21};
        fake.clock.Set(10, 38, 12);
        ReadDropFileAs(fake.door, DropKind::PcboardSys);
        fake.state().minutesUsed = 17;
        fake.state().minutesLeft = 40;
        fake.state().loggingOff = true;
    }
};

TEST_F(PcbLogOffTest, WritesAClearedPcboardSysAndFourCallerLogLines) {
    const std::string earlier = Field("an earlier caller", 62) + "\r\n";
    WriteBytes(CallerLogPath(), earlier);
    fake.state().localDisplay = false;
    fake.state().pcbSysopNext = "X";  // Alt-X during the visit
    WriteDropFile(fake.door);

    EXPECT_EQ(ReadBytes(PcboardSysPath()), " 0 0-1 0X" + std::string(119, ' '));
    const std::string log = ReadBytes(CallerLogPath());
    ASSERT_EQ(log.size(), earlier.size() + 4 * 64);
    EXPECT_EQ(log, earlier +                                                           //
                       Field("      Logged off from (Quillo!)", 62) + "\r\n" +         //
                       Field("      Minutes Used: 17", 62) + "\r\n" +                  //
                       Field("12-21-92 (10:38) (3) JOHN Q PUBLIC Off Normally", 62) +  //
                       "\r\n" + std::string(62, '*') + "\r\n");
}

TEST_F(PcbLogOffTest, ACallerMadeLocalByTheDropFileIsLoggedToo) {
    fake.state().localMode = true;
    WriteDropFile(fake.door);
    EXPECT_EQ(ReadBytes(CallerLogPath()).size(), 4u * 64);
}

TEST_F(PcbLogOffTest, CallerLogIsNamedByTheNode) {
    const std::pair<int16_t, std::string> cases[] = {
        {3, "CALLER3"}, {12, "CALLER12"}, {0, "CALLER"}, {-1, "CALLER"}};
    for (const auto& [node, name] : cases) {
        fake.state().nodeNumber = node;
        EXPECT_EQ(CallerLogFilePath(fake.state()),
                  callerLogBase.substr(0, callerLogBase.size() - 6) + name);
    }
}

TEST_F(PcbLogOffTest, LongTextIsCutToTheLineWidth) {
    fake.state().userName = "  " + std::string(70, 'N') + "  ";
    fake.state().doorName = std::string(70, 'D');
    WriteDropFile(fake.door);
    const std::string log = ReadBytes(CallerLogPath());
    ASSERT_EQ(log.size(), 4u * 64);
    EXPECT_EQ(log.substr(0, 64), "      Logged off from (" + std::string(39, 'D') + "\r\n");
    EXPECT_EQ(log.substr(128, 64), "12-21-92 (10:38) (3) " + std::string(41, 'N') + "\r\n");
}

TEST_F(PcbLogOffTest, ControlBytesInTheNameAreShownAndStartNoLine) {
    fake.state().userName = "X\r\nDOOR\x1b[5n\x05";
    WriteDropFile(fake.door);
    const std::string log = ReadBytes(CallerLogPath());
    ASSERT_EQ(log.size(), 4u * 64);
    EXPECT_EQ(log.substr(128, 64),
              Field("12-21-92 (10:38) (3) X??DOOR?[5n? Off Normally", 62) + "\r\n");
}

TEST_F(PcbLogOffTest, UnwritableCallerLogGoesToTheErrorTrap) {
    fake.state().callerLogPath = dir + "/no such directory/CALLER";
    EXPECT_NE(FileErrorNumberOf([&] { WriteDropFile(fake.door); }), 0);
}

}  // namespace

/*
 * Checks the helpers that read and write numbers and text at byte offsets of a record held in a
 * std::string. The same nine bytes are read and then built again, so the two directions confirm
 * each other. Ranges that leave the record must raise a fault, and the last test cuts numbered
 * records out of a file image and replaces its first one.
 */
#include <gtest/gtest.h>

#include "door/door.h"
#include "dropfiles/record_bytes.h"

namespace {

TEST(PcbRecordBytes, IntegersAreLittleEndianAndSigned) {
    const std::string record("\x34\x12\xFE\xFF\x78\x56\x34\x12\xFF", 9);
    EXPECT_EQ(GetInt16LE(record, 0), 0x1234);
    EXPECT_EQ(GetInt16LE(record, 2), -2);
    EXPECT_EQ(GetInt32LE(record, 4), 0x12345678);
    EXPECT_EQ(GetInt32LE(record, 2), static_cast<int32_t>(0x5678FFFE));
    EXPECT_EQ(GetByte(record, 8), 255);

    std::string written(9, '\0');
    PutInt16LE(written, 0, 0x1234);
    PutInt16LE(written, 2, -2);
    PutInt32LE(written, 4, 0x12345678);
    PutByte(written, 8, 255);
    EXPECT_EQ(written, record);
}

TEST(PcbRecordBytes, TextIsPaddedWithBlanksOrCut) {
    std::string record = "0123456789";
    PutText(record, 2, 4, "ab");
    EXPECT_EQ(record, "01ab  6789");
    PutText(record, 2, 4, "abcdefgh");
    EXPECT_EQ(record, "01abcd6789");
    EXPECT_EQ(GetText(record, 8, 2), "89");
}

TEST(PcbRecordBytes, AccessOutsideTheRecordIsTrapped) {
    std::string record(10, ' ');
    // Gives true only for a DoorFault numbered 9; a normal return gives false, and another
    // exception type leaves the lambda and fails the test.
    const auto trapped = [](auto access) {
        try {
            access();
        } catch (const DoorFault& fault) {
            return fault.number == 9;
        }
        return false;
    };
    EXPECT_TRUE(trapped([&] { GetInt16LE(record, 9); }));
    EXPECT_TRUE(trapped([&] { GetInt32LE(record, 7); }));
    EXPECT_TRUE(trapped([&] { GetByte(record, 10); }));
    EXPECT_TRUE(trapped([&] { GetText(record, 5, 6); }));
    // SIZE_MAX + 2 wraps round to 1, so a bounds check that merely adds offset and length would
    // let this read through.
    EXPECT_TRUE(trapped([&] { GetText(record, SIZE_MAX, 2); }));
    EXPECT_TRUE(trapped([&] { PutInt16LE(record, 9, 1); }));
    EXPECT_TRUE(trapped([&] { PutText(record, 8, SIZE_MAX, "x"); }));
    EXPECT_EQ(record, std::string(10, ' '));
}

TEST(PcbRecordBytes, RecordsAreCountedFromOneAndNulFilledPastTheEnd) {
    const std::string file = "AAAABBBBCC";
    EXPECT_EQ(RecordAt(file, 1, 4), "AAAA");
    EXPECT_EQ(RecordAt(file, 2, 4), "BBBB");
    EXPECT_EQ(RecordAt(file, 3, 4), std::string("CC\0\0", 4));
    EXPECT_EQ(RecordAt(file, 4, 4), std::string(4, '\0'));
    // The record starts at byte 32766 * 400 = 13106400, far beyond what 16-bit arithmetic can
    // hold.
    EXPECT_EQ(RecordAt(file, 32767, 400), std::string(400, '\0'));
    EXPECT_EQ(WithFirstRecord(file, "xxxx"), "xxxxBBBBCC");
    EXPECT_EQ(WithFirstRecord("AB", "xxxx"), "xxxx");
}

}  // namespace

#include <gtest/gtest.h>

#include "dropfiles/record_fields.h"

namespace {

using S = DoorState;

// One record holding a field of every kind; taken, then put back into blanks.
const std::string kRecord(
    "\xFF"              // 0: byte 255, unsigned
    "\xFE\xFF"          // 1: -2 in two bytes
    "\x01\x00\x01\x00"  // 3: 65537 in four, into a 16-bit field
    "-1"                // 7: switch on
    " 0"                // 9: switch off
    " AB "              // 11: text as stored
    " CD "              // 15: trimmed
    "E\0F\0",           // 19: NULs as blanks, then trimmed
    23);

constexpr RecordField kFields[] = {
    {0, 1, FieldKind::Number, &S::screenLength}, {1, 2, FieldKind::Number, &S::securityLevel},
    {3, 4, FieldKind::Number, &S::messagesLeft}, {7, 2, FieldKind::Switch, &S::printerOn},
    {9, 2, FieldKind::Switch, &S::pageBell},     {11, 4, FieldKind::Text, &S::userComment},
    {15, 4, FieldKind::Trimmed, &S::userCity},   {19, 4, FieldKind::Cleaned, &S::userName},
};

TEST(RecordFields, EachKindIsTakenAsItsFieldHoldsIt) {
    DoorState state;
    TakeRecordFields(state, kRecord, kFields);
    EXPECT_EQ(state.screenLength, 255);
    EXPECT_EQ(state.securityLevel, -2);
    EXPECT_EQ(state.messagesLeft, 1);  // the low two bytes of 65537
    EXPECT_TRUE(state.printerOn);
    EXPECT_FALSE(state.pageBell);
    EXPECT_EQ(state.userComment, " AB ");
    EXPECT_EQ(state.userCity, "CD");
    EXPECT_EQ(state.userName, "E F");
}

TEST(RecordFields, PutBackNumbersKeepTheirLowBytesAndTextIsPadded) {
    DoorState state;
    TakeRecordFields(state, kRecord, kFields);
    std::string record(kRecord.size(), ' ');
    PutRecordFields(record, state, kFields);
    EXPECT_EQ(record, std::string("\xFF"
                                  "\xFE\xFF"
                                  "\x01\x00\x00\x00"  // the field held 1
                                  "-1"
                                  " 0"
                                  " AB "
                                  "CD  "
                                  "E F ",
                                  23));
}

}  // namespace

#pragma once
// A fixed-length record's fields as a table {offset, width, kind, field}, the
// way the text formats have their line rules: one table for what is taken from
// the record, one for what is put back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "door/door_state.h"

enum class FieldKind {
    Number,   // little-endian integer of 1 (unsigned), 2 or 4 bytes
    Text,     // every character, as stored or as held
    Trimmed,  // blanks off both ends
    Cleaned,  // NULs as blanks, then trimmed (taken only)
    Switch,   // "-1" on; put back as "-1" or " 0"
};

using RecordFieldOf = std::variant<bool DoorState::*, int16_t DoorState::*, int32_t DoorState::*,
                                   std::string DoorState::*, std::string PassThrough::*>;

struct RecordField {
    size_t offset;
    size_t width;
    FieldKind kind;
    RecordFieldOf field;
};

void TakeRecordFields(DoorState& state, std::string_view record,
                      std::span<const RecordField> fields);
// Numbers keep their low bytes; text is padded with blanks or cut.
void PutRecordFields(std::string& record, const DoorState& state,
                     std::span<const RecordField> fields);

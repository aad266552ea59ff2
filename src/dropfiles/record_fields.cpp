#include "dropfiles/record_fields.h"

#include <algorithm>
#include <type_traits>

#include "dropfiles/line_rules.h"
#include "dropfiles/record_bytes.h"
#include "text/text.h"

namespace {

int64_t TakeNumber(std::string_view record, size_t offset, size_t width) {
    if (width == 1) return GetByte(record, offset);
    if (width == 2) return GetInt16LE(record, offset);
    return GetInt32LE(record, offset);
}

void PutNumber(std::string& record, size_t offset, size_t width, int64_t value) {
    if (width == 1)
        PutByte(record, offset, static_cast<uint8_t>(value));
    else if (width == 2)
        PutInt16LE(record, offset, static_cast<int16_t>(value));
    else
        PutInt32LE(record, offset, static_cast<int32_t>(value));
}

std::string TakeText(std::string_view record, const RecordField& f) {
    std::string text = GetText(record, f.offset, f.width);
    if (f.kind == FieldKind::Cleaned) std::replace(text.begin(), text.end(), '\0', ' ');
    return f.kind == FieldKind::Text ? text : Trim(text);
}

}  // namespace

void TakeRecordFields(DoorState& state, std::string_view record,
                      std::span<const RecordField> fields) {
    for (const RecordField& f : fields)
        std::visit(
            [&]<typename Record, typename T>(T Record::*field) {
                if constexpr (std::is_same_v<T, bool>)
                    PartOf<Record>(state).*field = GetText(record, f.offset, f.width) == "-1";
                else if constexpr (std::is_same_v<T, std::string>)
                    PartOf<Record>(state).*field = TakeText(record, f);
                else
                    PartOf<Record>(state).*field =
                        static_cast<T>(TakeNumber(record, f.offset, f.width));
            },
            f.field);
}

void PutRecordFields(std::string& record, const DoorState& state,
                     std::span<const RecordField> fields) {
    for (const RecordField& f : fields)
        std::visit(
            [&]<typename Record, typename T>(T Record::*field) {
                const T& value = PartOf<Record>(state).*field;
                if constexpr (std::is_same_v<T, bool>)
                    PutText(record, f.offset, f.width, value ? "-1" : " 0");
                else if constexpr (std::is_same_v<T, std::string>)
                    PutText(record, f.offset, f.width,
                            f.kind == FieldKind::Trimmed ? Trim(value) : value);
                else
                    PutNumber(record, f.offset, f.width, value);
            },
            f.field);
}

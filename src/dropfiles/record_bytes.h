#pragma once
// Fixed-length binary records (PCBOARD.SYS, USERS.SYS, the PCBoard users file)
// taken apart and put together one field at a time: little-endian integers and
// blank-padded text at byte offsets, never by casting a struct. Every access is
// bounds-checked; one outside the record is a trapped failure (error 9).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

uint8_t GetByte(std::string_view record, size_t offset);
int16_t GetInt16LE(std::string_view record, size_t offset);
int32_t GetInt32LE(std::string_view record, size_t offset);
// All width characters, as stored.
std::string GetText(std::string_view record, size_t offset, size_t width);

void PutByte(std::string& record, size_t offset, uint8_t value);
void PutInt16LE(std::string& record, size_t offset, int16_t value);
void PutInt32LE(std::string& record, size_t offset, int32_t value);
// Shorter text is padded with blanks, longer text is cut.
void PutText(std::string& record, size_t offset, size_t width, std::string_view text);

// Record recordNumber (counted from 1) of a file of fixed-length records. The
// part of a record past the end of the file reads as NUL bytes; a record
// number below 1 is "Bad record number" (63).
std::string RecordAt(std::string_view fileBytes, int64_t recordNumber, size_t length);
// The file with its first record replaced; whatever follows is kept.
std::string WithFirstRecord(std::string_view fileBytes, std::string_view record);

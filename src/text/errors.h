#pragma once
// The run-time errors the door reports, as one table {number, name, text,
// report}: the file layer throws the numbers, the error trap shows the texts,
// the utilities the reports, the tests name them. The numbers and texts are the DOS runtime's.

#include <span>

// X(number, name, text, report): the report is the utilities' wording, where
// they have one (they arm no trap and name the error as the runtime does).
#define QUILLO_RUN_TIME_ERRORS(X)                                               \
    X(1, NextWithoutFor, "NEXT without FOR", nullptr)                           \
    X(2, SyntaxError, "Syntax Error", nullptr)                                  \
    X(3, ReturnWithoutGosub, "RETURN without GOSUB", nullptr)                   \
    X(4, OutOfData, "Out of DATA", nullptr)                                     \
    X(5, IllegalFunctionCall, "Illegal Function Call", "Illegal function call") \
    X(6, Overflow, "Overflow", nullptr)                                         \
    X(7, OutOfMemory, "Out of Memory", "Out of memory")                         \
    X(9, SubscriptOutOfRange, "Subscript out of range", nullptr)                \
    X(10, DuplicateDefinition, "Duplicate Definition", nullptr)                 \
    X(11, DivisionByZero, "Division by Zero", nullptr)                          \
    X(13, TypeMismatch, "Type Mismatch", nullptr)                               \
    X(14, OutOfStringSpace, "Out of String Space", nullptr)                     \
    X(24, DeviceTimeout, "Device Timeout", nullptr)                             \
    X(26, ForWithoutNext, "FOR without NEXT", nullptr)                          \
    X(29, WhileWithoutWend, "WHILE without WEND", nullptr)                      \
    X(30, WendWithoutWhile, "WEND without WHILE", nullptr)                      \
    X(50, FieldOverflow, "FIELD overflow", nullptr)                             \
    X(52, BadFileNumber, "Bad File Number", nullptr)                            \
    X(53, NotFound, "File not found", "File not found")                         \
    X(54, BadFileMode, "Bad File Mode", nullptr)                                \
    X(55, FileAlreadyOpen, "File already OPEN", nullptr)                        \
    X(57, DeviceIo, "Device I/O Error", "Device I/O error")                     \
    X(58, FileAlreadyExists, "File Already Exists", nullptr)                    \
    X(61, DiskFull, "Disk Full", "Disk full")                                   \
    X(62, PastEnd, "Input Past End", "Input past end of file")                  \
    X(63, BadRecordNumber, "Bad record number", nullptr)                        \
    X(64, BadName, "Bad file name", "Bad file name")                            \
    X(68, DeviceUnavailable, "Device unavailable", nullptr)                     \
    X(70, Permission, "Permission denied", "Permission denied")                 \
    X(75, PathAccess, "Path/File access error", "Path/File access error")       \
    X(76, PathNotFound, "Path not found", "Path not found")

namespace ErrorNumber {
#define QUILLO_ERROR_NUMBER(number, name, text, report) inline constexpr int name = number;
QUILLO_RUN_TIME_ERRORS(QUILLO_ERROR_NUMBER)
#undef QUILLO_ERROR_NUMBER
}  // namespace ErrorNumber

struct RunTimeError {
    int number;
    const char* name;
    const char* text;
    const char* report;
};

std::span<const RunTimeError> RunTimeErrors();
// The text shown for an error number ("Undefined error" for unknown ones).
const char* ErrorText(int number);
// The utilities' report of an error ("Unprintable error" where they have none).
const char* ErrorReport(int number);

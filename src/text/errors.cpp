/*
 * Expands the header's error list into one constant array and finds rows by number in a linear
 * search, with fixed wording when none fits.
 */
#include "text/errors.h"

namespace {

#define QUILLO_ERROR_ROW(number, name, text, report) RunTimeError{number, #name, text, report},
constexpr RunTimeError kRunTimeErrors[] = {QUILLO_RUN_TIME_ERRORS(QUILLO_ERROR_ROW)};
#undef QUILLO_ERROR_ROW

}  // namespace

std::span<const RunTimeError> RunTimeErrors() {
    return kRunTimeErrors;
}

const char* ErrorText(int number) {
    for (const RunTimeError& error : kRunTimeErrors)
        if (error.number == number) return error.text;
    return "Undefined error";
}

const char* ErrorReport(int number) {
    // Rows without a report are passed over, so 6 (Overflow) gets the fallback too.
    for (const RunTimeError& error : kRunTimeErrors)
        if (error.number == number && error.report != nullptr) return error.report;
    return "Unprintable error";
}

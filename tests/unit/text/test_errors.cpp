/*
 * Checks the run-time error table and the mapping from errno values to its numbers. Each number
 * has two wordings, a text and a report, looked up separately, and both have a fallback for
 * numbers they don't know. The last test joins the two halves: an errno from a failed call must
 * map to a number that has a text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/files.h"
#include "text/errors.h"

namespace {

TEST(Errors, TextsAndReportsForKnownAndUnknownNumbers) {
    struct Case {
        int number;
        const char* text;
        const char* report;
    };
    // The two wordings can differ, and one can exist without the other: 68 has a text of its own
    // but the fallback report. 8, 0 and 77 get both fallbacks.
    for (const Case c : {Case{53, "File not found", "File not found"},
                         Case{62, "Input Past End", "Input past end of file"},
                         Case{7, "Out of Memory", "Out of memory"},
                         Case{57, "Device I/O Error", "Device I/O error"},
                         Case{68, "Device unavailable", "Unprintable error"},
                         Case{75, "Path/File access error", "Path/File access error"},
                         Case{8, "Undefined error", "Unprintable error"},
                         Case{0, "Undefined error", "Unprintable error"},
                         Case{77, "Undefined error", "Unprintable error"}}) {
        EXPECT_STREQ(ErrorText(c.number), c.text) << c.number;
        EXPECT_STREQ(ErrorReport(c.number), c.report) << c.number;
    }
}

// A lookup by number finds one row only.
TEST(Errors, EveryNumberAndNameStandsOnce) {
    std::set<int> numbers;
    std::set<std::string> names;
    for (const RunTimeError& error : RunTimeErrors()) {
        // insert returns false in second when the value is already in the set, so a repeated row
        // fails at its second appearance.
        EXPECT_TRUE(numbers.insert(error.number).second) << error.number;
        EXPECT_TRUE(names.insert(error.name).second) << error.name;
    }
}

// The trap can name whatever the file layer throws.
TEST(Errors, EveryFailedCallIsReportedAsANamedError) {
    struct Case {
        int err;
        int number;
    };
    // Several errno values may share a number, as EACCES and EROFS do, so the mapping can't be
    // turned back into an errno.
    for (const Case c :
         {Case{ENOENT, ErrorNumber::NotFound}, Case{ENOTDIR, ErrorNumber::PathNotFound},
          Case{EACCES, ErrorNumber::Permission}, Case{EROFS, ErrorNumber::Permission},
          Case{ENOSPC, ErrorNumber::DiskFull}, Case{EDQUOT, ErrorNumber::DiskFull},
          Case{ENAMETOOLONG, ErrorNumber::BadName}, Case{EISDIR, ErrorNumber::PathAccess},
          Case{ENOMEM, ErrorNumber::OutOfMemory}, Case{EIO, ErrorNumber::DeviceIo},
          Case{EBUSY, ErrorNumber::DeviceIo}}) {
        EXPECT_EQ(ErrorNumberForErrno(c.err), c.number) << c.err;
        // Guards against a mapping to a number without a table row, which the comparison above
        // would not notice.
        EXPECT_STRNE(ErrorText(ErrorNumberForErrno(c.err)), "Undefined error") << c.err;
    }
}

}  // namespace

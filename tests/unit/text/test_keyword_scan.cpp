/*
 * Checks KeywordScan, a search that ignores case, on each scan path the processor can run. One
 * test compares its positions in random texts with a plain find over upper-cased copies; the other
 * changes the fold table and expects both keyword and text to follow it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/cp437.h"
#include "text/keyword_scan.h"

namespace {

size_t FoundTheSlowWay(const std::string& text, const std::string& keyword) {
    return Cp437ToUpper(text).find(Cp437ToUpper(keyword));
}

// Texts of few letters, so that the keyword's first and last byte sit in many
// places without the whole of it, and near the ends of the 16- and 32-byte steps.
TEST(KeywordScan, EveryScanPathFindsWhatUpperCasedCopiesFind) {
    std::mt19937 random(7);
    // Split up because a hex escape takes in every hex digit after it, so \x82 would swallow the
    // A. The first four bytes must stay two letters in both cases: keywords are drawn from them
    // alone.
    const std::string letters =
        "a\x82"
        "A\x90"
        "bB\x84 \r\n";
    for (ScanPath path : {ScanPath::Plain, ScanPath::Sse, ScanPath::Avx2}) {
        if (!CpuRuns(path)) continue;
        for (int round = 0; round < 3000; ++round) {
            std::string text(random() % 90, ' '), keyword(1 + random() % 5, ' ');
            for (char& c : text) c = letters[random() % letters.size()];
            for (char& c : keyword) c = letters[random() % 4];
            const KeywordScan scan(keyword, kCp437UpperTable, path);
            ASSERT_EQ(scan.FindIn(text), FoundTheSlowWay(text, keyword))
                << static_cast<int>(path) << " '" << text << "' '" << keyword << "'";
        }
    }
}

TEST(KeywordScan, FoldsWithTheTableItIsGiven) {
    CaseFold fold = kCp437UpperTable;
    // '-' now folds to '+', so "+-+" becomes "+++" and matches the forty dashes at 0.
    fold['-'] = '+';
    for (ScanPath path : {ScanPath::Plain, ScanPath::Sse, ScanPath::Avx2}) {
        if (!CpuRuns(path)) continue;
        const KeywordScan scan("\x82t\x82", fold, path);
        const std::string text = std::string(40, '-') + "\x90T\x82 ";
        EXPECT_EQ(KeywordScan("+-+", fold, path).FindIn(text), 0u);
        EXPECT_EQ(scan.FindIn(text), 40u);
        EXPECT_EQ(scan.FindIn("\x90T"), std::string::npos);
    }
}

}  // namespace

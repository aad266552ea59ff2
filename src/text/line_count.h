#pragma once
// Counting an article's lines as the door's reader reads them: a line ends at
// CR LF, a lone LF or a lone CR; a last line without an end counts; an empty
// file has none.

#include <cstdint>
#include <string_view>

#include "text/scan_path.h"

struct LineCounter {
    int64_t lines = 0;
    bool lastWasCr = false;  // a CR ended the previous block; its LF may follow
    bool openLine = false;   // text after the last line end
};

void CountLinesIn(LineCounter& counter, std::string_view block, ScanPath path = BestScanPath());
int64_t FinishLineCount(const LineCounter& counter);

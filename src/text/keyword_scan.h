#pragma once
// A keyword looked for in a block of text without regard to case, in place:
// each byte is folded as it is compared, nothing is copied. Sixteen or 32
// bytes are tested at a time for the keyword's first and last byte (in any
// case); only where both sit does the whole keyword get compared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/scan_path.h"

// The code each code compares as (kCp437UpperTable for the search).
using CaseFold = std::array<uint8_t, 256>;

class KeywordScan {
  public:
    KeywordScan(std::string_view keyword, const CaseFold& fold, ScanPath path = BestScanPath());
    // Where the first whole match starts in bytes, or npos. An empty keyword
    // matches at 0.
    size_t FindIn(std::string_view bytes) const;
    size_t size() const { return folded_.size(); }

  private:
    bool MatchesAt(const unsigned char* at) const;
    size_t FindPlain(const unsigned char* data, size_t size, size_t from) const;
    size_t FindSse(const unsigned char* data, size_t size, size_t& from) const;
    size_t FindAvx2(const unsigned char* data, size_t size, size_t& from) const;

    const CaseFold& fold_;
    std::string folded_;  // the keyword, folded
    // The codes that fold to the keyword's first and last byte; the vector
    // loops take at most kMostVariants of each.
    static constexpr size_t kMostVariants = 4;
    std::vector<unsigned char> firstCodes_, lastCodes_;
    ScanPath path_;
};

/*
 * Finds a keyword in a block of bytes by comparing folded codes. The constructor folds the keyword
 * once and gathers the codes that fold to its first and last byte. FindIn runs the vector loop the
 * path selects, then hands the starts that loop left over to the plain loop. The vector loops only
 * propose starts; MatchesAt decides each one. The fold table is held by reference, so it must
 * outlive the KeywordScan.
 */
#include "text/keyword_scan.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLO_X86 1
#endif

namespace {

// Inverts the table for one value: under kCp437UpperTable, 0x90 gives 0x82 and 0x90.
std::vector<unsigned char> CodesFoldingTo(unsigned char folded, const CaseFold& fold) {
    std::vector<unsigned char> codes;
    for (int code = 0; code < 256; ++code)
        if (fold[code] == folded) codes.push_back(static_cast<unsigned char>(code));
    return codes;
}

}  // namespace

KeywordScan::KeywordScan(std::string_view keyword, const CaseFold& fold, ScanPath path)
    : fold_(fold), path_(CpuRuns(path) ? path : ScanPath::Plain) {
    for (char c : keyword) folded_ += static_cast<char>(fold[static_cast<unsigned char>(c)]);
    // With no first or last byte the code lists stay empty; FindIn answers this case before
    // anything reads them.
    if (folded_.empty()) return;
    firstCodes_ = CodesFoldingTo(static_cast<unsigned char>(folded_.front()), fold);
    lastCodes_ = CodesFoldingTo(static_cast<unsigned char>(folded_.back()), fold);
    // LaneCodes has four slots, so a fifth variant would be dropped and its matches missed.
    if (firstCodes_.size() > kMostVariants || lastCodes_.size() > kMostVariants)
        path_ = ScanPath::Plain;
}

// Checks no bounds: the caller must have folded_.size() readable bytes from here.
bool KeywordScan::MatchesAt(const unsigned char* at) const {
    for (size_t k = 0; k < folded_.size(); ++k)
        if (fold_[at[k]] != static_cast<unsigned char>(folded_[k])) return false;
    return true;
}

size_t KeywordScan::FindPlain(const unsigned char* data, size_t size, size_t from) const {
    const unsigned char first = static_cast<unsigned char>(folded_.front());
    // Adding on the left keeps a text shorter than the keyword from wrapping an unsigned
    // subtraction.
    for (size_t at = from; at + folded_.size() <= size; ++at)
        if (fold_[data[at]] == first && MatchesAt(data + at)) return at;
    return std::string_view::npos;
}

#if QUILLO_X86
namespace {

// Lanes equal to any of the codes (at most four; the rest repeat the first).
struct LaneCodes {
    explicit LaneCodes(const std::vector<unsigned char>& codes) {
        // Needs at least one code. A filler that is no variant would propose false starts.
        for (size_t k = 0; k < 4; ++k) code[k] = codes[k < codes.size() ? k : 0];
    }
    unsigned char code[4];
};

__m128i AnyOf(__m128i bytes, const __m128i codes[4]) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, codes[0]), _mm_cmpeq_epi8(bytes, codes[1])),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, codes[2]), _mm_cmpeq_epi8(bytes, codes[3])));
}

__attribute__((target("avx2"))) __m256i AnyOf(__m256i bytes, const __m256i codes[4]) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, codes[0]), _mm256_cmpeq_epi8(bytes, codes[1])),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, codes[2]), _mm256_cmpeq_epi8(bytes, codes[3])));
}

}  // namespace

// Both loops test the first byte at at and the last at at + size - 1; from
// is left where they stopped, for the plain loop to finish.
size_t KeywordScan::FindSse(const unsigned char* data, size_t size, size_t& from) const {
    const LaneCodes firsts(firstCodes_), lasts(lastCodes_);
    __m128i first[4], last[4];
    for (int k = 0; k < 4; ++k) {
        first[k] = _mm_set1_epi8(static_cast<char>(firsts.code[k]));
        last[k] = _mm_set1_epi8(static_cast<char>(lasts.code[k]));
    }
    const size_t span = folded_.size() - 1;
    // For a 5-byte keyword span is 4: the tail load ends at from + 19, so 20 bytes must remain.
    for (; from + span + 16 <= size; from += 16) {
        __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + span));
        // Bit k is set when the keyword may start at from + k.
        uint32_t both = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(AnyOf(head, first), AnyOf(tail, last))));
        // Clearing the lowest set bit each time tries the starts from left to right, so the first
        // match is the earliest.
        for (; both; both &= both - 1) {
            size_t at = from + static_cast<size_t>(std::countr_zero(both));
            if (MatchesAt(data + at)) return at;
        }
    }
    return std::string_view::npos;
}

__attribute__((target("avx2,bmi"))) size_t KeywordScan::FindAvx2(const unsigned char* data,
                                                                 size_t size, size_t& from) const {
    const LaneCodes firsts(firstCodes_), lasts(lastCodes_);
    __m256i first[4], last[4];
    for (int k = 0; k < 4; ++k) {
        first[k] = _mm256_set1_epi8(static_cast<char>(firsts.code[k]));
        last[k] = _mm256_set1_epi8(static_cast<char>(lasts.code[k]));
    }
    const size_t span = folded_.size() - 1;
    for (; from + span + 32 <= size; from += 32) {
        __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from));
        __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from + span));
        // Lane 31 lands in the sign bit of the int result, and std::countr_zero takes only
        // unsigned types.
        uint32_t both = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(AnyOf(head, first), AnyOf(tail, last))));
        for (; both; both &= both - 1) {
            size_t at = from + static_cast<size_t>(std::countr_zero(both));
            if (MatchesAt(data + at)) return at;
        }
    }
    return std::string_view::npos;
}
#else
// Leaves from untouched, so the plain loop covers the whole text.
size_t KeywordScan::FindSse(const unsigned char*, size_t, size_t&) const {
    return std::string_view::npos;
}
size_t KeywordScan::FindAvx2(const unsigned char*, size_t, size_t&) const {
    return std::string_view::npos;
}
#endif

size_t KeywordScan::FindIn(std::string_view bytes) const {
    if (folded_.empty()) return 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t from = 0, at = std::string_view::npos;
    if (path_ == ScanPath::Avx2) at = FindAvx2(data, bytes.size(), from);
    if (path_ == ScanPath::Sse) at = FindSse(data, bytes.size(), from);
    if (at != std::string_view::npos) return at;
    // At most 15 starts remain after the SSE loop and 31 after the AVX2 one.
    return FindPlain(data, bytes.size(), from);
}

#include "text/line_count.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLO_X86 1
#endif

namespace {

// Line-end bytes of a block: LFs, CRs, and CR LF pairs (a CR at the end of
// the block before is passed in and out as crBefore).
struct LineEnds {
    int64_t lf = 0, cr = 0, crLf = 0;
};

void CountPlain(const unsigned char* data, size_t size, LineEnds& ends, bool& crBefore) {
    for (size_t i = 0; i < size; ++i) {
        bool isLf = data[i] == '\n', isCr = data[i] == '\r';
        ends.lf += isLf;
        ends.cr += isCr;
        ends.crLf += crBefore && isLf;
        crBefore = isCr;
    }
}

#if QUILLO_X86
// The bytes set in each lane of a comparison result (0xFF each), summed.
int64_t SumLanes(__m128i bytes) {
    __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

// Sixteen bytes at a time, with per-lane tallies that are summed before they
// can overflow. Returns the bytes done.
size_t CountSse(const unsigned char* data, size_t size, LineEnds& ends, bool& crBefore) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    __m128i previousCr = _mm_insert_epi16(_mm_setzero_si128(), crBefore ? 0xFF00 : 0, 7);
    size_t i = 0;
    while (i + 16 <= size) {
        __m128i lfTally = _mm_setzero_si128(), crTally = _mm_setzero_si128(),
                pairTally = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            __m128i isLf = _mm_cmpeq_epi8(bytes, lf), isCr = _mm_cmpeq_epi8(bytes, cr);
            // Each lane asks: was the byte before me a CR?
            __m128i crBeforeLane =
                _mm_or_si128(_mm_slli_si128(isCr, 1), _mm_srli_si128(previousCr, 15));
            lfTally = _mm_sub_epi8(lfTally, isLf);
            crTally = _mm_sub_epi8(crTally, isCr);
            pairTally = _mm_sub_epi8(pairTally, _mm_and_si128(crBeforeLane, isLf));
            previousCr = isCr;
        }
        ends.lf += SumLanes(lfTally);
        ends.cr += SumLanes(crTally);
        ends.crLf += SumLanes(pairTally);
    }
    crBefore = (_mm_extract_epi16(previousCr, 7) & 0xFF00) != 0;
    return i;
}

// 32 bytes at a time as bit masks of LFs and CRs: a CR LF pair is a CR bit
// moved up by one over an LF bit, the top CR carried into the next step.
// Two steps a round, so that the loads of one overlap the counting of the
// other.
__attribute__((target("avx2,popcnt"))) size_t CountAvx2(const unsigned char* data, size_t size,
                                                        LineEnds& ends, bool& crBefore) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    uint64_t carry = crBefore ? 1 : 0;
    int64_t lfs = 0, crs = 0, pairs = 0;
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
        uint64_t lfBits =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))}
                << 32;
        uint64_t crBits =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))) |
            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))}
                << 32;
        lfs += std::popcount(lfBits);
        crs += std::popcount(crBits);
        pairs += std::popcount(((crBits << 1) | carry) & lfBits);
        carry = crBits >> 63;
    }
    ends.lf += lfs;
    ends.cr += crs;
    ends.crLf += pairs;
    crBefore = carry != 0;
    return i;
}
#endif

size_t CountWide(ScanPath path, const unsigned char* data, size_t size, LineEnds& ends,
                 bool& crBefore) {
#if QUILLO_X86
    if (path == ScanPath::Avx2) return CountAvx2(data, size, ends, crBefore);
    if (path == ScanPath::Sse) return CountSse(data, size, ends, crBefore);
#endif
    (void)path, (void)data, (void)size, (void)ends, (void)crBefore;
    return 0;
}

}  // namespace

void CountLinesIn(LineCounter& counter, std::string_view block, ScanPath path) {
    if (block.empty()) return;
    if (!CpuRuns(path)) path = ScanPath::Plain;
    const auto* data = reinterpret_cast<const unsigned char*>(block.data());
    LineEnds ends;
    bool crBefore = counter.lastWasCr;
    size_t done = CountWide(path, data, block.size(), ends, crBefore);
    CountPlain(data + done, block.size() - done, ends, crBefore);
    // Each LF and each CR ends a line, except the LF of a CR LF pair.
    counter.lines += ends.lf + ends.cr - ends.crLf;
    unsigned char last = data[block.size() - 1];
    counter.lastWasCr = last == '\r';
    counter.openLine = last != '\r' && last != '\n';
}

int64_t FinishLineCount(const LineCounter& counter) {
    return counter.lines + (counter.openLine ? 1 : 0);
}

#include "setup/line_count.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Line-end bytes of a block: LFs, CRs, and CR LF pairs (a CR at the end of
// the part before is passed in and out as crBefore).
struct LineEnds {
    int64_t lf = 0, cr = 0, crLf = 0;
};

void CountScalar(const unsigned char* data, size_t size, LineEnds& ends, bool& crBefore) {
    for (size_t i = 0; i < size; ++i) {
        bool isLf = data[i] == '\n', isCr = data[i] == '\r';
        ends.lf += isLf;
        ends.cr += isCr;
        ends.crLf += crBefore && isLf;
        crBefore = isCr;
    }
}

#if defined(__SSE2__)
// Sixteen bytes at a time: an article of a million lines is counted about as
// fast as it can be read.
size_t CountWide(const unsigned char* data, size_t size, LineEnds& ends, bool& crBefore) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    unsigned carry = crBefore ? 1 : 0;
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned lfMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        unsigned crMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        ends.lf += __builtin_popcount(lfMask);
        ends.cr += __builtin_popcount(crMask);
        ends.crLf += __builtin_popcount(((crMask << 1) | carry) & lfMask);
        carry = (crMask >> 15) & 1;
    }
    crBefore = carry != 0;
    return i;
}
#else
size_t CountWide(const unsigned char*, size_t, LineEnds&, bool&) {
    return 0;
}
#endif

}  // namespace

void CountLinesIn(LineCounter& counter, std::string_view block) {
    if (block.empty()) return;
    const auto* data = reinterpret_cast<const unsigned char*>(block.data());
    LineEnds ends;
    bool crBefore = counter.lastWasCr;
    size_t done = CountWide(data, block.size(), ends, crBefore);
    CountScalar(data + done, block.size() - done, ends, crBefore);
    // Each LF and each CR ends a line, except the LF of a CR LF pair.
    counter.lines += ends.lf + ends.cr - ends.crLf;
    unsigned char last = data[block.size() - 1];
    counter.lastWasCr = last == '\r';
    counter.openLine = last != '\r' && last != '\n';
}

int64_t FinishLineCount(const LineCounter& counter) {
    return counter.lines + (counter.openLine ? 1 : 0);
}

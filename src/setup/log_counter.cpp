#include "setup/log_counter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>

#include "text/text.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLO_X86 1
#endif

namespace {

// Texts are found in two steps. A filter looks at the three bytes before every
// place in the log, many places at once, and passes those where a text could
// end (a-z and A-Z alike); only there does the exact check run, for the texts
// of the buckets that passed: each is looked up by its length and its last
// sixteen bytes, and compared. Texts are matched by their ends because file
// names share their beginnings ("ARTICLES\") more than their ends, and so does
// the log's own wording ("ARTICLE READ: "). The filter is a table lookup per
// half byte: the texts of a bucket (one of eight) set its bit for their bytes
// at each of the three places, so a place passes when all three bytes have some
// bucket's bit.
// Three places pass few more than four do on a log of the door's own lines,
// and their filter is a quarter cheaper.
constexpr size_t kAnchorBytes = 3;
constexpr int kBuckets = 8;
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// a-z to A-Z in each byte of a word, all at once.
inline uint64_t FoldWord(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    uint64_t low = word & ~kHigh;
    uint64_t fromA = low + (0x80 - 'a') * kOnes;
    uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
    uint64_t isLower = (fromA ^ pastZ) & ~word & kHigh;
    return word ^ (isLower >> 2);
}

// The n (at most 8) bytes at p as a little-endian word.
inline uint64_t LoadWord(const unsigned char* p, size_t n) {
    uint64_t word = 0;
    if (std::endian::native == std::endian::little && n == 8) {
        std::memcpy(&word, p, 8);
        return word;
    }
    for (size_t i = 0; i < n; ++i) word |= uint64_t{p[i]} << (8 * i);
    return word;
}

// The (up to) 8 bytes that end at the place end of data, folded, the last one
// highest.
inline uint64_t FoldedTail(const unsigned char* data, size_t end) {
    if (end >= 8) return FoldWord(LoadWord(data + end - 8, 8));
    return end == 0 ? 0 : FoldWord(LoadWord(data, end)) << (64 - 8 * end);
}

// Word n, counted from the end, of the length bytes that end at end (word 0
// is tail, FoldedTail's there); bytes before the text are masked off.
inline uint64_t BackWord(const unsigned char* data, size_t end, size_t length, size_t n,
                         uint64_t tail) {
    size_t bytes = std::min<size_t>(8, length - 8 * n);
    uint64_t word = n == 0 ? tail : FoldedTail(data, end - 8 * n);
    return word & (~uint64_t{0} << (64 - 8 * bytes));
}

// A text is looked up by its length and its last sixteen bytes, with one
// multiply on the way from the log's bytes to the table: the top bits of the
// product, which pick the slot, depend on every bit of the word.
inline uint64_t TextHash(size_t length, uint64_t last, uint64_t before) {
    return (last ^ std::rotl(before, 29) ^ length) * kMultiplier;
}

inline size_t SlotOf(uint64_t hash, unsigned slotBits) {
    return static_cast<size_t>(hash >> (64 - slotBits));
}

inline bool IsLineEnd(unsigned char c) {
    return c == '\r' || c == '\n';
}

struct Bucket {
    std::vector<uint32_t> lengths;  // of its texts, distinct, ascending
    // The last bytes (up to 8) all its texts share, as FoldedTail has them,
    // for a quick refusal.
    uint64_t sharedWord = 0, sharedMask = 0;
    size_t sharedBytes = 0;
};

struct Entry {
    uint64_t hash = 0;
    uint32_t length = 0;  // 0 for a free slot
    uint32_t id = 0;
    uint32_t wordsBegin = 0;  // the text's BackWords, into words
};

struct Matcher {
    // lo[k][n] and hi[k][n]: the buckets whose texts have a byte with low
    // (high) half n at place k, the last place being kAnchorBytes - 1; 16
    // entries, twice over for the 32-byte loop.
    alignas(32) uint8_t lo[kAnchorBytes][32]{};
    alignas(32) uint8_t hi[kAnchorBytes][32]{};
    std::array<Bucket, kBuckets> buckets;
    std::vector<Entry> entries;
    uint32_t entryMask = 0;  // the table's size less one
    unsigned slotBits = 0;
    std::vector<uint64_t> words;
    size_t longest = 0;
};

const unsigned char* BytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The bytes of text at the filter's places, last first.
std::string ReversedEnd(const std::string& text) {
    return std::string(text.rbegin(), text.rbegin() + std::min(text.size(), kAnchorBytes));
}

void AddToFilter(Matcher& m, const std::string& reversedEnd, uint8_t bit) {
    for (size_t k = 0; k < kAnchorBytes; ++k) {
        size_t back = kAnchorBytes - 1 - k;
        if (back >= reversedEnd.size()) {  // a short text: any byte will do
            for (int n = 0; n < 32; ++n) m.lo[k][n] |= bit, m.hi[k][n] |= bit;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(reversedEnd[back]);
        unsigned char lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        for (unsigned char form : {c, lower}) {
            for (int lane = 0; lane < 32; lane += 16) {
                m.lo[k][lane + (form & 15)] |= bit;
                m.hi[k][lane + (form >> 4)] |= bit;
            }
        }
    }
}

void AddToBucket(Bucket& bucket, const std::string& text) {
    uint64_t tail = FoldedTail(BytesOf(text), text.size());
    if (bucket.lengths.empty()) {
        bucket.sharedBytes = std::min<size_t>(8, text.size());
        bucket.sharedWord = tail;
    }
    bucket.lengths.push_back(static_cast<uint32_t>(text.size()));
    size_t shared = std::min(bucket.sharedBytes, text.size());
    auto top = [](uint64_t word, size_t bytes) { return word >> (64 - 8 * bytes); };
    while (shared > 0 && top(tail, shared) != top(bucket.sharedWord, shared)) --shared;
    bucket.sharedBytes = shared;
    bucket.sharedMask = shared == 0 ? 0 : ~uint64_t{0} << (64 - 8 * shared);
    bucket.sharedWord &= bucket.sharedMask;
}

// Texts that end alike share a bucket: the distinct ends are spread over the
// buckets in the order of their reversed bytes.
void FillFilter(Matcher& m, const std::vector<std::string>& texts) {
    std::map<std::string, int> bucketOf;
    for (const std::string& text : texts) bucketOf.emplace(ReversedEnd(text), 0);
    int rank = 0;
    for (auto& [end, bucket] : bucketOf) {
        bucket = static_cast<int>(rank++ * kBuckets / bucketOf.size());
        AddToFilter(m, end, static_cast<uint8_t>(1u << bucket));
    }
    for (const std::string& text : texts) AddToBucket(m.buckets[bucketOf[ReversedEnd(text)]], text);
    for (Bucket& bucket : m.buckets) {
        std::sort(bucket.lengths.begin(), bucket.lengths.end());
        bucket.lengths.erase(std::unique(bucket.lengths.begin(), bucket.lengths.end()),
                             bucket.lengths.end());
    }
}

void FillEntries(Matcher& m, const std::vector<std::string>& texts) {
    m.entryMask = static_cast<uint32_t>(std::bit_ceil(std::max<size_t>(4 * texts.size(), 8)) - 1);
    m.entries.assign(m.entryMask + 1, Entry{});
    m.slotBits = static_cast<unsigned>(std::countr_one(m.entryMask));
    for (uint32_t id = 0; id < texts.size(); ++id) {
        const unsigned char* p = BytesOf(texts[id]);
        size_t length = texts[id].size();
        uint64_t tail = FoldedTail(p, length);
        Entry entry{0, static_cast<uint32_t>(length), id, static_cast<uint32_t>(m.words.size())};
        for (size_t n = 0; 8 * n < length; ++n)
            m.words.push_back(BackWord(p, length, length, n, tail));
        entry.hash = TextHash(length, m.words[entry.wordsBegin],
                              length > 8 ? m.words[entry.wordsBegin + 1] : 0);
        size_t slot = SlotOf(entry.hash, m.slotBits);
        while (m.entries[slot].length != 0) slot = (slot + 1) & m.entryMask;
        m.entries[slot] = entry;
        m.longest = std::max(m.longest, length);
    }
}

// Texts are distinct, in capitals, neither empty nor holding a line end.
Matcher BuildMatcher(const std::vector<std::string>& texts) {
    Matcher m;
    FillFilter(m, texts);
    FillEntries(m, texts);
    return m;
}

// Per distinct text: its count, and the line it was last counted in (plus
// one; 0 for none).
struct Tally {
    std::vector<int64_t> counts;
    std::vector<uint64_t> lastLine;
};

// The texts of the given length that end at end; tail is FoldedTail there.
// Inlined, as CountTextsAt is: a call at every counted line costs its tenth.
[[gnu::always_inline]] inline void CountLength(const Matcher& m, Tally& tally,
                                               const unsigned char* data, size_t end, size_t length,
                                               uint64_t tail, uint64_t line) {
    uint64_t last = BackWord(data, end, length, 0, tail);
    uint64_t before = length > 8 ? BackWord(data, end, length, 1, tail) : 0;
    uint64_t hash = TextHash(length, last, before);
    // The texts are distinct: the probe ends at the one that matches, or at
    // a free slot.
    for (size_t slot = SlotOf(hash, m.slotBits);; slot = (slot + 1) & m.entryMask) {
        const Entry& entry = m.entries[slot];
        if (entry.length == 0) return;
        if (entry.hash != hash || entry.length != length) continue;
        const uint64_t* words = m.words.data() + entry.wordsBegin;
        bool same = words[0] == last && (length <= 8 || words[1] == before);
        for (size_t n = 2; same && 8 * n < length; ++n)
            same = words[n] == BackWord(data, end, length, n, tail);
        if (!same) continue;
        if (tally.lastLine[entry.id] != line + 1) {
            tally.lastLine[entry.id] = line + 1;
            ++tally.counts[entry.id];
        }
        return;
    }
}

// The exact check at the place end of data, for the texts of the buckets
// the filter passed there; line is the number of line ends before the place.
[[gnu::always_inline]] inline void CountTextsAt(const Matcher& m, Tally& tally,
                                                const unsigned char* data, size_t end,
                                                uint32_t buckets, uint64_t line) {
    uint64_t tail = FoldedTail(data, end);
    for (; buckets != 0; buckets &= buckets - 1) {
        const Bucket& bucket = m.buckets[static_cast<size_t>(std::countr_zero(buckets))];
        if ((tail & bucket.sharedMask) != bucket.sharedWord) continue;
        for (uint32_t length : bucket.lengths) {
            if (length > end) break;
            CountLength(m, tally, data, end, length, tail, line);
        }
    }
}

// The buckets whose texts could end with the byte data[i]; bytes before the
// buffer count as zeros (the exact check refuses texts that would start there).
inline uint32_t FilterBuckets(const Matcher& m, const unsigned char* data, size_t i) {
    uint8_t buckets = 0xFF;
    for (size_t k = 0; k < kAnchorBytes; ++k) {
        size_t back = kAnchorBytes - 1 - k;
        unsigned char c = i >= back ? data[i - back] : 0;
        buckets = static_cast<uint8_t>(buckets & m.lo[k][c & 15] & m.hi[k][c >> 4]);
    }
    return buckets;
}

// The bytes [begin, end) of data checked one by one as the last byte of a
// text; line counts the line ends passed.
void ScanPlain(const Matcher& m, Tally& tally, const unsigned char* data, size_t begin, size_t end,
               uint64_t& line) {
    for (size_t i = begin; i < end; ++i) {
        if (uint32_t buckets = FilterBuckets(m, data, i))
            CountTextsAt(m, tally, data, i + 1, buckets, line);
        line += IsLineEnd(data[i]);
    }
}

#if QUILLO_X86
// A 16- or 32-byte step from at: the places it passed (bits of passed, their
// buckets in bucketsAt) and the line ends among its bytes (bits of ends).
inline void TakeStep(const Matcher& m, Tally& tally, const unsigned char* data, size_t at,
                     uint32_t passed, const uint8_t* bucketsAt, uint32_t ends, uint64_t& line) {
    for (; passed != 0; passed &= passed - 1) {
        unsigned k = static_cast<unsigned>(std::countr_zero(passed));
        uint64_t lineThere = line + static_cast<unsigned>(std::popcount(ends & ((1u << k) - 1)));
        CountTextsAt(m, tally, data, at + k + 1, bucketsAt[k], lineThere);
    }
    line += static_cast<unsigned>(std::popcount(ends));
}

__attribute__((target("ssse3,popcnt"))) void ScanSse(const Matcher& m, Tally& tally,
                                                     const unsigned char* data, size_t begin,
                                                     size_t end, uint64_t& line) {
    const __m128i nibble = _mm_set1_epi8(0x0F), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    __m128i lo[kAnchorBytes], hi[kAnchorBytes];
    for (size_t k = 0; k < kAnchorBytes; ++k) {
        lo[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(m.lo[k]));
        hi[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(m.hi[k]));
    }
    // The first bytes of the buffer have too few bytes before them.
    size_t i = std::max(begin, std::min(end, kAnchorBytes - 1));
    ScanPlain(m, tally, data, begin, i, line);
    alignas(16) uint8_t bucketsAt[16];
    for (; i + 16 <= end; i += 16) {
        __m128i buckets = _mm_set1_epi8(-1), last{};
        for (size_t k = 0; k < kAnchorBytes; ++k) {
            last = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(data + i + k - (kAnchorBytes - 1)));
            __m128i low = _mm_shuffle_epi8(lo[k], _mm_and_si128(last, nibble));
            __m128i high = _mm_shuffle_epi8(hi[k], _mm_and_si128(_mm_srli_epi16(last, 4), nibble));
            buckets = _mm_and_si128(buckets, _mm_and_si128(low, high));
        }
        uint32_t passed =
            0xFFFFu &
            ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, _mm_setzero_si128())));
        uint32_t ends = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(last, lf), _mm_cmpeq_epi8(last, cr))));
        if (passed) _mm_store_si128(reinterpret_cast<__m128i*>(bucketsAt), buckets);
        TakeStep(m, tally, data, i, passed, bucketsAt, ends, line);
    }
    ScanPlain(m, tally, data, i, end, line);
}

// The places the 32-byte loop passed, kept to be checked in a run of their
// own: a step passes none, one or two places about equally often, and a branch
// on that in the scanning loop is mostly mispredicted.
struct Candidate {
    uint64_t line;
    size_t end;
    uint32_t buckets;
};
constexpr size_t kCandidateRun = 512;

inline void CheckCandidates(const Matcher& m, Tally& tally, const unsigned char* data,
                            const Candidate* candidates, size_t count) {
    for (size_t n = 0; n < count; ++n)
        CountTextsAt(m, tally, data, candidates[n].end, candidates[n].buckets, candidates[n].line);
}

__attribute__((target("avx2,popcnt,bmi"))) void ScanAvx2(const Matcher& m, Tally& tally,
                                                         const unsigned char* data, size_t begin,
                                                         size_t end, uint64_t& line) {
    const __m256i nibble = _mm256_set1_epi8(0x0F), lf = _mm256_set1_epi8('\n'),
                  cr = _mm256_set1_epi8('\r');
    __m256i lo[kAnchorBytes], hi[kAnchorBytes];
    for (size_t k = 0; k < kAnchorBytes; ++k) {
        lo[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(m.lo[k]));
        hi[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(m.hi[k]));
    }
    size_t i = std::max(begin, std::min(end, kAnchorBytes - 1));
    ScanPlain(m, tally, data, begin, i, line);
    alignas(32) uint8_t bucketsAt[32 + 1];
    bucketsAt[32] = 0;  // read, not kept, for a step with fewer than two places
    // Room for a whole step beyond the run, which is checked when it is full.
    Candidate candidates[kCandidateRun + 32];
    size_t count = 0;
    for (; i + 32 <= end; i += 32) {
        __m256i buckets = _mm256_set1_epi8(-1), last{};
        for (size_t k = 0; k < kAnchorBytes; ++k) {
            last = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(data + i + k - (kAnchorBytes - 1)));
            __m256i low = _mm256_shuffle_epi8(lo[k], _mm256_and_si256(last, nibble));
            __m256i high =
                _mm256_shuffle_epi8(hi[k], _mm256_and_si256(_mm256_srli_epi16(last, 4), nibble));
            buckets = _mm256_and_si256(buckets, _mm256_and_si256(low, high));
        }
        uint32_t passed = ~static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
        uint64_t ends = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(last, lf), _mm256_cmpeq_epi8(last, cr))));
        _mm256_store_si256(reinterpret_cast<__m256i*>(bucketsAt), buckets);
        // The first two places written whether there are or not (a place
        // past the last is 32: no line end below it is lost, its entry is
        // overwritten); more are rare.
        auto put = [&](Candidate* to, uint32_t place) {
            to->line =
                line + static_cast<unsigned>(std::popcount(ends & ((uint64_t{1} << place) - 1)));
            to->end = i + place + 1;
            to->buckets = bucketsAt[place];
        };
        uint32_t rest = passed;
        put(candidates + count, static_cast<uint32_t>(std::countr_zero(rest)));
        rest &= rest - 1;
        put(candidates + count + 1, static_cast<uint32_t>(std::countr_zero(rest)));
        rest &= rest - 1;
        size_t passes = static_cast<unsigned>(std::popcount(passed));
        for (size_t n = 2; rest != 0; ++n, rest &= rest - 1)
            put(candidates + count + n, static_cast<uint32_t>(std::countr_zero(rest)));
        count += passes;
        line += static_cast<unsigned>(std::popcount(ends));
        if (count >= kCandidateRun) {
            CheckCandidates(m, tally, data, candidates, count);
            count = 0;
        }
    }
    CheckCandidates(m, tally, data, candidates, count);
    ScanPlain(m, tally, data, i, end, line);
}
#endif

// The bytes of buffer from begin on.
void Scan(ScanPath path, const Matcher& m, Tally& tally, std::string_view buffer, size_t begin,
          uint64_t& line) {
    const auto* data = reinterpret_cast<const unsigned char*>(buffer.data());
#if QUILLO_X86
    if (path == ScanPath::Avx2) return ScanAvx2(m, tally, data, begin, buffer.size(), line);
    if (path == ScanPath::Sse) return ScanSse(m, tally, data, begin, buffer.size(), line);
#endif
    (void)path;
    ScanPlain(m, tally, data, begin, buffer.size(), line);
}

}  // namespace

struct LineTextCounter::State {
    Matcher matcher;
    ScanPath path = ScanPath::Plain;
    Tally tally;
    uint64_t line = 0;  // line ends fed so far
    // The last bytes fed, as many as a text ending in the next block may
    // begin before it.
    std::string before;
    size_t keep = 0;
    // Per text as given: its distinct id; -1 for the empty text, -2 for a
    // text that spans a line end (no line holds it).
    std::vector<int64_t> idOf;
    bool countNonEmptyLines = false;
    int64_t nonEmptyLines = 0;
    bool inLine = false;  // text since the last line end
};

LineTextCounter::LineTextCounter(const std::vector<std::string>& texts, ScanPath path)
    : state_(std::make_unique<State>()) {
    std::map<std::string, uint32_t> ids;
    std::vector<std::string> distinct;
    for (const std::string& text : texts) {
        std::string upper = ToUpper(text);
        if (upper.empty() || upper.find_first_of("\r\n") != std::string::npos) {
            state_->idOf.push_back(upper.empty() ? -1 : -2);
            state_->countNonEmptyLines |= upper.empty();
            continue;
        }
        auto [it, added] = ids.emplace(upper, static_cast<uint32_t>(distinct.size()));
        if (added) distinct.push_back(upper);
        state_->idOf.push_back(it->second);
    }
    state_->matcher = BuildMatcher(distinct);
    state_->path = CpuRuns(path) ? path : ScanPath::Plain;
    state_->tally.counts.assign(distinct.size(), 0);
    state_->tally.lastLine.assign(distinct.size(), 0);
    state_->keep = state_->matcher.longest > 0 ? state_->matcher.longest - 1 : 0;
}

LineTextCounter::~LineTextCounter() = default;

void LineTextCounter::Feed(std::string_view block) {
    State& s = *state_;
    if (s.countNonEmptyLines) {
        for (char c : block) {
            bool lineEnd = c == '\r' || c == '\n';
            if (lineEnd && s.inLine) ++s.nonEmptyLines;
            s.inLine = !lineEnd;
        }
    }
    if (s.matcher.longest == 0 || block.empty()) return;
    // Texts that end early in the block may begin in the bytes before it.
    size_t early = s.before.empty() ? 0 : std::min(block.size(), s.keep);
    if (early > 0) {
        std::string joined = s.before;
        joined.append(block.substr(0, early));
        Scan(s.path, s.matcher, s.tally, joined, s.before.size(), s.line);
    }
    Scan(s.path, s.matcher, s.tally, block, early, s.line);
    if (block.size() >= s.keep) {
        s.before.assign(block.substr(block.size() - s.keep));
    } else {
        s.before.append(block);
        s.before.erase(0, s.before.size() - std::min(s.before.size(), s.keep));
    }
}

std::vector<int64_t> LineTextCounter::Counts() const {
    const State& s = *state_;
    std::vector<int64_t> counts;
    int64_t nonEmptyLines = s.nonEmptyLines + (s.inLine ? 1 : 0);
    for (int64_t id : s.idOf)
        counts.push_back(id == -1 ? nonEmptyLines : id < 0 ? 0 : s.tally.counts[id]);
    return counts;
}

std::vector<int64_t> CountLinesContaining(std::string_view log,
                                          const std::vector<std::string>& texts, ScanPath path) {
    LineTextCounter counter(texts, path);
    counter.Feed(log);
    return counter.Counts();
}

#include "setup/log_counter.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <queue>

#include "platform/text.h"

namespace {

// An Aho-Corasick automaton over byte classes: the bytes that occur in the
// texts (a-z folded onto A-Z) get a class each, every other byte class 0, and
// line ends reset the search.
struct TextMatcher {
    static constexpr uint32_t kHasMatches = 0x80000000u;
    static constexpr uint32_t kLineEnds = 0x40000000u;
    static constexpr uint32_t kFlags = kHasMatches | kLineEnds;

    std::array<uint32_t, 256> byteClass{};
    uint32_t stride = 1;
    // Transitions indexed by state * stride + class; each entry is the next
    // state times stride, with kHasMatches set when that state ends a text
    // and kLineEnds on the line-end class (which leads back to the root).
    std::vector<uint32_t> next;
    std::vector<uint32_t> matchesBegin;  // per state, into matches
    std::vector<uint32_t> matches;       // text ids
};

TextMatcher BuildMatcher(const std::vector<std::string>& texts) {
    TextMatcher m;
    uint32_t classes = 1;
    for (const std::string& text : texts)
        for (unsigned char c : text)
            if (m.byteClass[c] == 0) m.byteClass[c] = classes++;
    for (int c = 'a'; c <= 'z'; ++c) m.byteClass[c] = m.byteClass[c - 'a' + 'A'];
    const uint32_t lineEnd = classes++;
    m.byteClass['\r'] = m.byteClass['\n'] = lineEnd;
    m.stride = classes;

    // The trie, with -1 for a missing edge.
    std::vector<int64_t> edges(classes, -1);
    std::vector<std::vector<uint32_t>> ends(1);
    for (uint32_t id = 0; id < texts.size(); ++id) {
        size_t state = 0;
        for (unsigned char c : texts[id]) {
            size_t slot = state * classes + m.byteClass[c];
            if (edges[slot] < 0) {
                edges[slot] = static_cast<int64_t>(ends.size());
                ends.emplace_back();
                edges.resize(edges.size() + classes, -1);
            }
            state = static_cast<size_t>(edges[slot]);
        }
        ends[state].push_back(id);
    }

    // Breadth first: failure links, the full transition table and each
    // state's matches (its own and those of its failure state).
    size_t states = ends.size();
    std::vector<uint32_t> failure(states, 0), target(states * classes, 0);
    std::vector<std::vector<uint32_t>> found(states);
    std::queue<uint32_t> pending;
    for (uint32_t c = 0; c < classes; ++c)
        if (edges[c] > 0) {
            target[c] = static_cast<uint32_t>(edges[c]);
            pending.push(target[c]);
        }
    while (!pending.empty()) {
        uint32_t state = pending.front();
        pending.pop();
        found[state] = ends[state];
        const auto& inherited = found[failure[state]];
        found[state].insert(found[state].end(), inherited.begin(), inherited.end());
        for (uint32_t c = 0; c < classes; ++c) {
            int64_t child = edges[state * classes + c];
            uint32_t fallback = target[failure[state] * classes + c];
            if (child > 0) {
                failure[child] = fallback;
                target[state * classes + c] = static_cast<uint32_t>(child);
                pending.push(static_cast<uint32_t>(child));
            } else {
                target[state * classes + c] = fallback;
            }
        }
    }

    m.next.resize(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        bool atLineEnd = i % classes == lineEnd;
        m.next[i] = atLineEnd ? TextMatcher::kLineEnds
                              : target[i] * classes |
                                    (found[target[i]].empty() ? 0 : TextMatcher::kHasMatches);
    }
    for (size_t state = 0; state < states; ++state) {
        m.matchesBegin.push_back(static_cast<uint32_t>(m.matches.size()));
        m.matches.insert(m.matches.end(), found[state].begin(), found[state].end());
    }
    m.matchesBegin.push_back(static_cast<uint32_t>(m.matches.size()));
    return m;
}

}  // namespace

// One walk of the automaton over a run of the log. A block is cut at line
// ends into several runs walked side by side: each step waits on a table
// load, and independent walks overlap those waits.
struct LogWalk {
    uint32_t offset = 0;  // the automaton's state times its stride
    uint64_t line = 1;
    std::vector<uint64_t> lastLine;  // per distinct text: the line it was last counted in
};

constexpr int kWalks = 4;

struct LineTextCounter::State {
    TextMatcher matcher;
    std::vector<int64_t> distinctCounts;
    // walks[0] carries the line that runs on past the end of a block.
    std::array<LogWalk, kWalks> walks;
    // Per text as given: its distinct id; -1 for the empty text, -2 for a
    // text that spans a line end (no line holds it).
    std::vector<int64_t> idOf;
    bool countNonEmptyLines = false;
    int64_t nonEmptyLines = 0;
    bool inLine = false;  // text since the last line end
};

LineTextCounter::LineTextCounter(const std::vector<std::string>& texts)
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
    state_->distinctCounts.assign(distinct.size(), 0);
    for (LogWalk& walk : state_->walks) walk.lastLine.assign(distinct.size(), 0);
}

LineTextCounter::~LineTextCounter() = default;

namespace {

// The matches of the state the walk has reached, each counted once per line.
inline void CountMatches(const TextMatcher& m, LogWalk& walk, std::vector<int64_t>& counts) {
    uint32_t state = walk.offset / m.stride;
    for (uint32_t i = m.matchesBegin[state]; i < m.matchesBegin[state + 1]; ++i) {
        uint32_t id = m.matches[i];
        if (walk.lastLine[id] != walk.line) {
            walk.lastLine[id] = walk.line;
            ++counts[id];
        }
    }
}

// A flagged transition entry: the walk goes on to the next line (its state
// back at the root, which the caller keeps), or takes the entry's state and
// counts the matches there.
inline void TakeFlagged(const TextMatcher& m, LogWalk& walk, uint32_t entry,
                        std::vector<int64_t>& counts) {
    if (entry & TextMatcher::kLineEnds) {
        ++walk.line;
    } else {
        walk.offset = entry & ~TextMatcher::kFlags;
        CountMatches(m, walk, counts);
    }
}

inline void Step(const TextMatcher& m, LogWalk& walk, unsigned char byte,
                 std::vector<int64_t>& counts) {
    uint32_t entry = m.next[walk.offset + m.byteClass[byte]];
    walk.offset = entry & ~TextMatcher::kFlags;
    if (entry & TextMatcher::kFlags) TakeFlagged(m, walk, entry, counts);
}

// Where the run after cut point at begins: just past the first line end at
// or after at, or the end of the block.
size_t NextLineStart(std::string_view block, size_t at) {
    size_t end = block.find_first_of("\r\n", at);
    return end == std::string_view::npos ? block.size() : end + 1;
}

}  // namespace

void LineTextCounter::Feed(std::string_view block) {
    State& s = *state_;
    const TextMatcher& m = s.matcher;
    std::array<size_t, kWalks + 1> cut{};
    cut[kWalks] = block.size();
    for (int k = 1; k < kWalks; ++k)
        cut[k] = NextLineStart(block, std::max(cut[k - 1], block.size() * k / kWalks));
    // Runs after the first start on a line of their own.
    for (int k = 1; k < kWalks; ++k) {
        s.walks[k].offset = 0;
        ++s.walks[k].line;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(block.data());
    size_t shortest = block.size();
    for (int k = 0; k < kWalks; ++k) shortest = std::min(shortest, cut[k + 1] - cut[k]);
    // The four walks side by side, their states in registers; a step leaves
    // the loop's fast path only at a line end or a match.
    const uint32_t* next = m.next.data();
    const uint32_t* byteClass = m.byteClass.data();
    uint32_t o0 = s.walks[0].offset, o1 = 0, o2 = 0, o3 = 0;
    const unsigned char *p0 = data + cut[0], *p1 = data + cut[1], *p2 = data + cut[2],
                        *p3 = data + cut[3];
    for (size_t i = 0; i < shortest; ++i) {
        uint32_t e0 = next[o0 + byteClass[p0[i]]], e1 = next[o1 + byteClass[p1[i]]],
                 e2 = next[o2 + byteClass[p2[i]]], e3 = next[o3 + byteClass[p3[i]]];
        o0 = e0 & ~TextMatcher::kFlags;
        o1 = e1 & ~TextMatcher::kFlags;
        o2 = e2 & ~TextMatcher::kFlags;
        o3 = e3 & ~TextMatcher::kFlags;
        if ((e0 | e1 | e2 | e3) & TextMatcher::kFlags) {
            if (e0 & TextMatcher::kFlags) TakeFlagged(m, s.walks[0], e0, s.distinctCounts);
            if (e1 & TextMatcher::kFlags) TakeFlagged(m, s.walks[1], e1, s.distinctCounts);
            if (e2 & TextMatcher::kFlags) TakeFlagged(m, s.walks[2], e2, s.distinctCounts);
            if (e3 & TextMatcher::kFlags) TakeFlagged(m, s.walks[3], e3, s.distinctCounts);
        }
    }
    const uint32_t offsets[kWalks] = {o0, o1, o2, o3};
    for (int k = 0; k < kWalks; ++k) {
        s.walks[k].offset = offsets[k];
        for (size_t at = cut[k] + shortest; at < cut[k + 1]; ++at)
            Step(m, s.walks[k], data[at], s.distinctCounts);
    }
    // The last run that reached the end of the block goes on in the next.
    for (int k = kWalks - 1; k > 0; --k)
        if (cut[k] < block.size()) {
            std::swap(s.walks[0], s.walks[k]);
            break;
        }

    if (s.countNonEmptyLines) {
        for (char c : block) {
            bool lineEnd = c == '\r' || c == '\n';
            if (lineEnd && s.inLine) ++s.nonEmptyLines;
            s.inLine = !lineEnd;
        }
    }
}

std::vector<int64_t> LineTextCounter::Counts() const {
    const State& s = *state_;
    std::vector<int64_t> counts;
    int64_t nonEmptyLines = s.nonEmptyLines + (s.inLine ? 1 : 0);
    for (int64_t id : s.idOf)
        counts.push_back(id == -1 ? nonEmptyLines : id < 0 ? 0 : s.distinctCounts[id]);
    return counts;
}

std::vector<int64_t> CountLinesContaining(std::string_view log,
                                          const std::vector<std::string>& texts) {
    LineTextCounter counter(texts);
    counter.Feed(log);
    return counter.Counts();
}

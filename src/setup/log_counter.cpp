#include "setup/log_counter.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>

#include "platform/files.h"
#include "platform/text.h"

namespace {

// An Aho-Corasick automaton over byte classes: the bytes that occur in the
// texts (a-z folded onto A-Z) get a class each, every other byte class 0, and
// line ends reset the search.
struct TextMatcher {
    static constexpr uint32_t kLineEnd = 0xFFFF;
    static constexpr uint32_t kHasMatches = 0x80000000u;

    std::array<uint32_t, 256> byteClass{};
    uint32_t stride = 1;
    // Transitions indexed by state * stride + class; each entry is the next
    // state times stride, with kHasMatches set when that state ends a text.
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
    m.byteClass['\r'] = m.byteClass['\n'] = TextMatcher::kLineEnd;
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
    for (size_t i = 0; i < target.size(); ++i)
        m.next[i] = target[i] * classes | (found[target[i]].empty() ? 0 : TextMatcher::kHasMatches);
    for (size_t state = 0; state < states; ++state) {
        m.matchesBegin.push_back(static_cast<uint32_t>(m.matches.size()));
        m.matches.insert(m.matches.end(), found[state].begin(), found[state].end());
    }
    m.matchesBegin.push_back(static_cast<uint32_t>(m.matches.size()));
    return m;
}

// Counts per distinct non-empty text.
std::vector<int64_t> CountDistinct(std::string_view log, const std::vector<std::string>& texts) {
    std::vector<int64_t> counts(texts.size(), 0);
    if (texts.empty()) return counts;
    TextMatcher m = BuildMatcher(texts);
    std::vector<uint64_t> lastLine(texts.size(), 0);
    uint64_t line = 1;
    uint32_t offset = 0;
    const uint32_t* next = m.next.data();
    for (unsigned char byte : log) {
        uint32_t c = m.byteClass[byte];
        if (c == TextMatcher::kLineEnd) {
            offset = 0;
            ++line;
            continue;
        }
        uint32_t entry = next[offset + c];
        offset = entry & ~TextMatcher::kHasMatches;
        if (entry & TextMatcher::kHasMatches) {
            uint32_t state = offset / m.stride;
            for (uint32_t i = m.matchesBegin[state]; i < m.matchesBegin[state + 1]; ++i) {
                uint32_t id = m.matches[i];
                if (lastLine[id] != line) {
                    lastLine[id] = line;
                    ++counts[id];
                }
            }
        }
    }
    return counts;
}

int64_t CountNonEmptyLines(std::string_view log) {
    int64_t count = 0;
    for (const std::string& line : SplitTextLines(log))
        if (!line.empty()) ++count;
    return count;
}

}  // namespace

std::vector<int64_t> CountLinesContaining(std::string_view log,
                                          const std::vector<std::string>& texts) {
    std::map<std::string, uint32_t> ids;
    std::vector<std::string> distinct;
    // Per text: its distinct id; -1 for the empty text, -2 for a text that
    // spans a line end (no line holds it).
    std::vector<int64_t> idOf;
    for (const std::string& text : texts) {
        std::string upper = ToUpper(text);
        if (upper.empty() || upper.find_first_of("\r\n") != std::string::npos) {
            idOf.push_back(upper.empty() ? -1 : -2);
            continue;
        }
        auto [it, added] = ids.emplace(upper, static_cast<uint32_t>(distinct.size()));
        if (added) distinct.push_back(upper);
        idOf.push_back(it->second);
    }
    std::vector<int64_t> distinctCounts = CountDistinct(log, distinct);
    bool anyEmpty = std::find(idOf.begin(), idOf.end(), -1) != idOf.end();
    int64_t nonEmptyLines = anyEmpty ? CountNonEmptyLines(log) : 0;
    std::vector<int64_t> counts;
    for (int64_t id : idOf)
        counts.push_back(id == -1 ? nonEmptyLines : id < 0 ? 0 : distinctCounts[id]);
    return counts;
}

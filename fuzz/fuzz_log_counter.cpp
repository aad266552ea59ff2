// The statistics' counter on any texts and any log, fed in blocks of any
// size: the vector filters count what the plain path counts, and the plain
// path counts what a line-by-line search finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "setup/log_counter.h"
#include "text/text.h"

namespace {

// The first byte sets the block size; texts follow, each ended by a NUL, up
// to an empty one; the rest is the log. Few line ends would make long lines
// only, so byte 0x01 in the log stands for LF and 0x02 for CR.
struct Case {
    size_t blockBytes = 1;
    std::vector<std::string> texts;
    std::string log;
};

Case ReadCase(const uint8_t* data, size_t size) {
    Case c;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    c.blockBytes = 1 + static_cast<size_t>(input[0]) * 37;
    input.remove_prefix(1);
    while (c.texts.size() < 40) {
        size_t end = input.find('\0');
        if (end == std::string_view::npos || end == 0) {
            if (end == 0) input.remove_prefix(1);
            break;
        }
        c.texts.emplace_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    for (char ch : input) c.log += ch == '\x01' ? '\n' : ch == '\x02' ? '\r' : ch;
    return c;
}

std::vector<int64_t> LineByLine(const Case& c) {
    std::vector<int64_t> counts;
    std::vector<std::string> lines = SplitTextLines(c.log);
    for (const std::string& text : c.texts) {
        int64_t count = 0;
        for (const std::string& line : lines)
            if (ToUpper(line).find(ToUpper(text)) != std::string::npos) ++count;
        counts.push_back(count);
    }
    return counts;
}

std::vector<int64_t> Fed(const Case& c, ScanPath path) {
    LineTextCounter counter(c.texts, path);
    for (size_t at = 0; at < c.log.size(); at += c.blockBytes)
        counter.Feed(std::string_view(c.log).substr(at, c.blockBytes));
    return counter.Counts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Case c = ReadCase(data, size);
    std::vector<int64_t> plain = Fed(c, ScanPath::Plain);
    if (Fed(c, ScanPath::Sse) != plain || Fed(c, ScanPath::Avx2) != plain) std::abort();
    if (c.log.size() < 4096 && plain != LineByLine(c)) std::abort();
    return 0;
}

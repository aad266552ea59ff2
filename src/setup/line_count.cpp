#include "setup/line_count.h"

#include <algorithm>
#include <cstring>

void CountLinesIn(LineCounter& counter, std::string_view block) {
    if (block.empty()) return;
    const char* data = block.data();
    size_t size = block.size();
    size_t start = 0;
    if (counter.lastWasCr && data[0] == '\n') start = 1;  // the LF of a CR LF split across blocks
    // Each LF and each CR ends a line, except the LF of a CR LF pair.
    int64_t ends = std::count(data + start, data + size, '\n');
    for (const char* cr = static_cast<const char*>(std::memchr(data + start, '\r', size - start));
         cr != nullptr;
         cr = static_cast<const char*>(std::memchr(cr + 1, '\r', size - (cr + 1 - data)))) {
        ++ends;
        if (cr + 1 < data + size && cr[1] == '\n') --ends;
    }
    counter.lines += ends;
    char last = data[size - 1];
    counter.lastWasCr = last == '\r';
    if (start < size) counter.openLine = last != '\r' && last != '\n';
}

int64_t FinishLineCount(const LineCounter& counter) {
    return counter.lines + (counter.openLine ? 1 : 0);
}

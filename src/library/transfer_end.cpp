#include "library/transfer_end.h"

#include <algorithm>
#include <array>
#include <string>

#include "door/caller_line.h"

namespace {

constexpr long long kQuietMilliseconds = 500;
constexpr long long kLongestMilliseconds = 3000;
constexpr std::string_view kOverAndOut = "OO";

// ZDLE and the frame kind, then the type ZFIN (8): hex, binary and binary-32.
constexpr std::array<std::string_view, 3> kZfinHeaders = {
    std::string_view("\x18"
                     "B08",
                     4),
    std::string_view("\x18"
                     "A\x08",
                     3),
    std::string_view("\x18"
                     "C\x08",
                     3),
};
constexpr size_t kLongestHeader = 4;

}  // namespace

bool HoldsZfin(std::string& tail, std::string_view bytes) {
    const std::string seen = tail + std::string(bytes);
    tail = seen.substr(seen.size() - std::min(seen.size(), kLongestHeader - 1));
    return std::any_of(kZfinHeaders.begin(), kZfinHeaders.end(), [&seen](std::string_view header) {
        return seen.find(header) != std::string::npos;
    });
}

void LetReceiverFinish(Door& door) {
    SerialLine& line = door.platform.line;
    Clock& clock = door.platform.clock;
    SendToCaller(door, kOverAndOut);
    const long long start = clock.Milliseconds();
    long long lastHeard = start;
    std::string tail;
    for (;;) {
        const std::string heard = ReadWaitingBytes(line);
        const long long now = clock.Milliseconds();
        if (!heard.empty()) {
            lastHeard = now;
            if (HoldsZfin(tail, heard)) SendToCaller(door, kOverAndOut);
        }
        const long long quietLeft = lastHeard + kQuietMilliseconds - now;
        const long long timeLeft = start + kLongestMilliseconds - now;
        if (quietLeft <= 0 || timeLeft <= 0 || !line.Carrier()) break;
        clock.WaitForInputMilliseconds(line.Fd(), static_cast<int>(std::min(quietLeft, timeLeft)));
    }
    line.FlushInput();  // a receiver still talking at the limit
}

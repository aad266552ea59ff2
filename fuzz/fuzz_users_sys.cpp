// USERS.SYS (and the PCBOARD.SYS beside it) from arbitrary bytes, then written
// back: every byte the writer does not own must come back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfiles/drop_file.h"
#include "dropfiles/pcb_records.h"
#include "pcb_fuzz_files.h"
#include "support/fake_platform.h"

namespace {

bool OwnedByWriter(size_t offset) {
    return offset == 39 || (offset >= 132 && offset <= 139) || offset == 141 ||
           (offset >= 145 && offset <= 157) || offset == 220 || offset == 221 ||
           (offset >= 226 && offset <= 236) || (offset >= 250 && offset <= 257);
}

}  // namespace

// Input: the first byte picks the PCBOARD.SYS: below 0x80 a valid one, else the
// next (byte - 0x80) * 2 input bytes; the rest is USERS.SYS.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pcb_fuzz;
    if (size < 1) return 0;
    const std::string& dir = NodeDirectory();
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string pcboardSys = ValidPcboardSys();
    if (data[0] >= 0x80) {
        const size_t length = std::min<size_t>((data[0] - 0x80) * 2, rest.size());
        pcboardSys = rest.substr(0, length);
        rest.remove_prefix(length);
    }
    const std::string usersSys(rest);
    fuzz::Put("pcboard.sys", pcboardSys);
    fuzz::Put("users.sys", usersSys);
    fuzz::Put("users", std::string(400, 'a') + usersSys);

    FakeDoor fake;
    fake.state().dropFilePath = dir + "/USERS.SYS";
    if (!fuzz::Accepts([&] { return ReadDropFileAs(fake.door, DropKind::UsersSys); })) return 0;

    DoorState& s = fake.state();
    s.minutesUsed = 9;
    s.minutesLeft = 20;
    s.loggingOff = size % 2;
    s.localMode = (size / 2) % 2;
    if (!Survives([&] { WriteDropFile(fake.door); })) return 0;
    RemoveFile(CallerLogFilePath(s));
    const std::string written = fuzz::Get("users.sys");
    if (written.size() != std::max<size_t>(usersSys.size(), 258)) __builtin_trap();
    for (size_t i = 0; i < written.size(); ++i) {
        const char before = i < usersSys.size() ? usersSys[i] : '\0';
        if (!OwnedByWriter(i) && written[i] != before) __builtin_trap();
    }
    return 0;
}

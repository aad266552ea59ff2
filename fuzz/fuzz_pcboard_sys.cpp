// PCBOARD.SYS and the caller's users-file record from arbitrary bytes, then
// written back: every byte the writer does not own must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfiles/drop_file.h"
#include "dropfiles/pcb_records.h"
#include "pcb_fuzz_files.h"
#include "support/fake_platform.h"

namespace {

// Offsets the update form writes.
bool OwnedByUpdate(size_t offset) {
    return offset <= 8 || offset == 11 || offset == 12 || offset == 54 || offset == 55 ||
           offset == 63 || offset == 64 || (offset >= 80 && offset <= 83) || offset == 109 ||
           offset == 110;
}

}  // namespace

// Input: the PCBOARD.SYS, optionally followed by "\0USERS\0" and the users file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pcb_fuzz;
    const std::string& dir = NodeDirectory();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view marker("\0USERS\0", 7);
    const size_t split = input.find(marker);
    const std::string_view pcboardSys = input.substr(0, split);
    std::string users;
    if (split != std::string_view::npos)
        users = input.substr(split + marker.size());
    else
        users = std::string(400, ' ') + std::string(400, '\x07');
    fuzz::Put("pcboard.sys", pcboardSys);
    fuzz::Put("users", users);

    FakeDoor fake;
    fake.state().dropFilePath = dir + "/PCBOARD.SYS";
    if (!fuzz::Accepts([&] { return ReadDropFileAs(fake.door, DropKind::PcboardSys); })) return 0;
    if (pcboardSys.size() < 128) __builtin_trap();  // a short file must not read

    DoorState& s = fake.state();
    s.minutesUsed = static_cast<int16_t>(s.minutesUsed + 7);
    s.minutesLeft = 11;
    s.loggingOff = size % 2;
    if (!Survives([&] { WriteDropFile(fake.door); })) return 0;
    RemoveFile(CallerLogFilePath(s));
    const std::string written = fuzz::Get("pcboard.sys");
    if (written.size() != pcboardSys.size()) __builtin_trap();
    if (s.loggingOff) {
        if (written.substr(9, 119) != std::string(119, ' ')) __builtin_trap();
        if (written.substr(128) != pcboardSys.substr(128)) __builtin_trap();
    } else {
        for (size_t i = 0; i < written.size(); ++i)
            if (!OwnedByUpdate(i) && written[i] != pcboardSys[i]) __builtin_trap();
    }
    return 0;
}

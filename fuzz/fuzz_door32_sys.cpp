// The DOOR32.SYS reader on arbitrary bytes: every number inside its field's
// range, and the file left as the host wrote it.
#include "dropfiles/door32_sys.h"
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Put("DOOR32.SYS", bytes);
    fuzz::FuzzDoor run("DOOR32.SYS");
    if (!fuzz::Accepts([&] { return ReadDropFile(run.door()); })) return 0;
    const DoorState& state = run.state();
    if (state.dropKind != DropKind::Door32Sys) __builtin_trap();
    const int commType = static_cast<int>(state.commType);
    if (commType < 0 || commType > 2 || state.lineHandle < -1) __builtin_trap();
    if (state.nodeNumber < 1 || state.minutesLeftAtStart < 0) __builtin_trap();
    fuzz::AsStartUpAndVisit(run);
    if (!WriteDropFile(run.door()) || fuzz::Get("DOOR32.SYS") != bytes) __builtin_trap();
    return 0;
}

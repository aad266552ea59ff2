// The GTUSER.BBS reader on arbitrary bytes, with four to six configuration
// lines chosen by the first byte.
#include <algorithm>

#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::Put("GTUSER.BBS", bytes);
    fuzz::FuzzDoor run("GTUSER.BBS");
    auto& config = run.door().work.configLines;
    config = {"GTUSER.BBS", "BBS", "JOHN", "SYSOP"};
    if (data[0] & 1) config.push_back(std::string(1, static_cast<char>('0' + data[0] % 7)));
    if (data[0] & 2) config.push_back(std::to_string(static_cast<int8_t>(data[0])));
    if (!fuzz::Accepts([&] { return ReadDropFileAs(run.door(), DropKind::GtuserBbs); })) return 0;
    const auto& state = run.state();
    if (state.dropKind != DropKind::GtuserBbs || state.comPort < 1 || state.nodeNumber < 1)
        __builtin_trap();
    if (state.securityLevel < 1 || state.securityLevel > 63) __builtin_trap();
    fuzz::AsStartUpAndVisit(run);
    return 0;
}

// The CHAIN.TXT reader on arbitrary bytes (the format is never written back).
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Put("CHAIN.TXT", bytes);
    fuzz::FuzzDoor run("CHAIN.TXT");
    if (!fuzz::Accepts([&] { return ReadDropFileAs(run.door(), DropKind::ChainTxt); })) return 0;
    if (run.state().dropKind != DropKind::ChainTxt || run.state().nodeNumber != 1) __builtin_trap();
    fuzz::AsStartUpAndVisit(run);
    return 0;
}

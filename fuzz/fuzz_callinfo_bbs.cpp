// The CALLINFO.BBS reader on arbitrary bytes; what it accepts must write back whole
// and come back the same when read and written again.
#include "text_drop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::RoundTrip("CALLINFO.BBS", bytes, 36, 36);
    return 0;
}

// The USERINFO.DAT reader on arbitrary bytes, after a sound DOOR.SYS beside it;
// only that DOOR.SYS is written back, whole, and USERINFO.DAT stays as it was.
#include "text_drop_fuzz.h"

namespace {

const char kDoorSys[] =
    "COM2:\r\n9600\r\n8\r\n1\r\n19200\r\nY\r\nN\r\nN\r\nN\r\nJOHN DOE\r\nSPRINGFIELD, IL\r\n"
    "217-555-1212\r\n217-555-3434\r\nSECRET\r\n50\r\n42\r\n12-20-92\r\n2700\r\n45\r\nGR\r\n24\r\n"
    "N\r\n1,2,3\r\n1\r\n12/31/99\r\n17\r\nZ\r\n7\r\n12\r\n150\r\n1000\r\n01/01/60\r\nC:\\BBS\\\r\n"
    "C:\\BBS\\GEN\\\r\nJOHN SYSOP\r\nJD\r\n23:00\r\nN\r\nY\r\nY\r\n7\r\n0\r\n12/19/92\r\n09:55\r\n"
    "08:30\r\n10\r\n2\r\n300\r\n1200\r\nNICE GUY\r\n3\r\n4\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Put("DOOR.SYS", kDoorSys);
    fuzz::Put("USERINFO.DAT", bytes);
    fuzz::FuzzDoor run("USERINFO.DAT");
    if (!fuzz::Accepts([&] { return ReadDropFile(run.door()); }))
        __builtin_trap();  // never refused
    if (run.state().dropKind != DropKind::UserinfoDat) __builtin_trap();
    fuzz::AsStartUpAndVisit(run);
    if (!fuzz::Survives([&] { WriteDropFile(run.door()); })) __builtin_trap();
    if (fuzz::CountLineEnds(fuzz::Get("DOOR.SYS")) != 52) __builtin_trap();
    if (fuzz::Get("USERINFO.DAT") != bytes) __builtin_trap();
    return 0;
}

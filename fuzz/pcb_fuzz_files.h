#pragma once
// A scratch PCBoard node for the PCBOARD.SYS and USERS.SYS fuzzers: a
// PCBOARD.DAT (also as USERS.DAT) naming a users file and a caller log.

#include <string>

#include "text_drop_fuzz.h"

namespace pcb_fuzz {

inline const std::string& NodeDirectory() {
    static const std::string dir = [] {
        const std::string& made = fuzz::ScratchDirectory();
        std::string dat;
        for (int line = 1; line <= 119; ++line) {
            if (line == 29)
                dat += made + "/USERS";
            else if (line == 30)
                dat += made + "/CALLER";
            else
                dat += "x";
            dat += "\r\n";
        }
        fuzz::Put("PCBOARD.DAT", dat);
        fuzz::Put("USERS.DAT", dat);
        return made;
    }();
    return dir;
}

// A 128-byte PCBOARD.SYS of a remote caller on user record 2.
inline std::string ValidPcboardSys() {
    std::string r = "-1 0 0 0 -1YN384001440 ";
    r += std::string("\x02\x00", 2) + "JOHN           SECRET      ";
    r += std::string("\x67\x02\x03\x00", 4) + "10:15" + std::string("\x3C\x00\x64\x00", 4) + "1";
    r.resize(84, ' ');
    r += "JOHN Q PUBLIC";
    r.resize(109, ' ');
    r += std::string("\x39\x00\x03", 3);
    r.resize(125, ' ');
    r += "1  ";
    return r;
}

// A read that ends the door or traps a failure is an answer, not a finding.
using fuzz::Survives;

}  // namespace pcb_fuzz

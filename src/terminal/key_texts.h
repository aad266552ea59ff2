#pragma once
// The door's key texts: "" when none, one character for an ordinary key,
// NUL + scan code for an extended key.

#include <string>

// Scan codes of the extended keys the door knows.
namespace ScanCode {
constexpr char Home = 0x47, Up = 0x48, Left = 0x4B, Right = 0x4D, Down = 0x50;
constexpr char F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43,
               F10 = 0x44;
constexpr char AltX = 0x2D, AltN = 0x31;
// Known to the keyboard, not acted on by the door.
constexpr char F1 = 0x3B, F2 = 0x3C, End = 0x4F, PageUp = 0x49, PageDown = 0x51, Insert = 0x52,
               Delete = 0x53;
}  // namespace ScanCode

inline std::string ExtendedKey(char scanCode) {
    return std::string{'\0', scanCode};
}

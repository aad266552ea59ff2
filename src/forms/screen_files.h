#pragma once
// "hello.scr" and "goodbye.scr": the sysop's welcome and farewell, shown by
// the door on arrival and on leaving. Their lines go to the caller as they
// are, so colour in them is ANSI's own sequences (the markup would show its
// characters). The setup utility writes a first pair where there is none.

#include <string>

inline constexpr const char* kHelloScreenFile = "hello.scr";
inline constexpr const char* kGoodbyeScreenFile = "goodbye.scr";

// A few lines each, CR LF ended, naming the BBS.
std::string FirstHelloScreen(const std::string& bbsName);
std::string FirstGoodbyeScreen(const std::string& bbsName);

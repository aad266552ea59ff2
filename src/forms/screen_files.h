#pragma once
// "hello.scr" and "goodbye.scr": the sysop's welcome and farewell, shown by
// the door on arrival and on leaving, in the colour markup. The setup
// utility writes a first pair where there is none.

#include <string>

inline constexpr const char* kHelloScreenFile = "hello.scr";
inline constexpr const char* kGoodbyeScreenFile = "goodbye.scr";

// A few lines each, CR LF ended, naming the BBS.
std::string FirstHelloScreen(const std::string& bbsName);
std::string FirstGoodbyeScreen(const std::string& bbsName);

#pragma once
// How the menus read a number typed by the caller.

#include <string_view>

// 1..15 when the answer is one of the plain numbers "1" to "15"; 0 for
// anything else ("03", "3X", "2.5", " 3"). Only these name a menu file the
// setup utility writes, so only these select a menu or an article.
int PlainSlotNumber(std::string_view answer);

// The value of the answer's leading number is in 1..15 (the menus' range
// test); whether it is also a plain number is asked separately.
bool InSlotRange(double value);

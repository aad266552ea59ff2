#pragma once
// How many lines of a log contain each of a set of texts, both compared in
// capitals (a-z only), found in one pass over the log however many texts
// there are. A text given twice gets the same count twice; an empty text is
// contained in every line that is not empty.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::vector<int64_t> CountLinesContaining(std::string_view log,
                                          const std::vector<std::string>& texts);

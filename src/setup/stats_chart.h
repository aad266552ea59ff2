#pragma once
// STATS.ANS: the most read articles as a bar chart in CP437 blocks and ANSI
// colour, for a BBS to offer as a bulletin or the library as a screen file.
// Every row stays inside 79 columns, so no terminal wraps one, and the first
// three rows hold no "[s": the library shows it line by line.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

struct ChartArticle {
    int menu = 0;
    std::string description;  // control bytes already shown
    int64_t reads = 0;
};

inline constexpr size_t kMostChartRows = 20;

// The file's bytes, CR LF after each row: a title with the date, the total
// of visits, a header, then the most read (ties in menu order), each with a
// bar scaled to the largest count.
std::string StatsChart(const std::vector<ChartArticle>& articles, int64_t visits,
                       const CalendarDate& date, const TimeOfDay& time);

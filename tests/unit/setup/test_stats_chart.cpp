#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "setup/stats_chart.h"

namespace {

constexpr CalendarDate kDate{1992, 12, 21};
constexpr TimeOfDay kTime{10, 5, 0};

// The chart's rows as shown: colour sequences left out.
std::vector<std::string> ShownRows(const std::string& chart) {
    std::vector<std::string> rows;
    for (const std::string& line : SplitTextLines(chart)) {
        std::string shown;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '\x1b') {
                shown += line[i];
                continue;
            }
            while (i < line.size() && line[i] != 'm') ++i;
        }
        rows.push_back(shown);
    }
    return rows;
}

// Half cells of a row's bar: a full block is two, a half block one.
int BarHalves(const std::string& row) {
    int halves = 0;
    for (char c : row) halves += c == '\xDB' ? 2 : c == '\xDD' ? 1 : 0;
    return halves;
}

TEST(StatsChart, TheMostReadInOrderWithBarsScaledToTheLargest) {
    std::vector<ChartArticle> articles;
    for (int i = 1; i <= 24; ++i)  // menu 1: 1 to 12 reads, menu 2: 13 to 24
        articles.push_back({i <= 12 ? 1 : 2, "Article " + std::to_string(i), i});
    articles.push_back({3, "Never read", 0});
    articles.push_back({3, "Tied with the first", 24});

    const std::string chart = StatsChart(articles, 99, kDate, kTime);

    const std::vector<std::string> rows = ShownRows(chart);
    ASSERT_EQ(rows.size(), 3 + kMostChartRows);
    EXPECT_EQ(rows[0],
              " Quillo! - the most read articles                       as of 12-21-1992 10:05 ");
    EXPECT_EQ(rows[1], " Total of visits: 99");
    EXPECT_EQ(rows[2].substr(0, 12), "Menu Article");
    EXPECT_EQ(rows[3].substr(0, 16), "   2 Article 24 ");  // a tie keeps menu order
    EXPECT_EQ(rows[4].substr(0, 24), "   3 Tied with the first");
    EXPECT_EQ(rows.back().substr(0, 15), "   1 Article 6 ");  // 20 rows: 24..5, 5 left out
    const int fullBar = BarHalves(rows[3]);
    for (size_t i = 3; i < rows.size(); ++i) {
        const int reads = std::stoi(rows[i].substr(38, 5));
        EXPECT_NEAR(BarHalves(rows[i]), fullBar * reads / 24.0, 0.5) << rows[i];
    }
    for (const std::string& row : rows) EXPECT_LE(row.size(), 79u) << row;
    EXPECT_TRUE(chart.ends_with("\r\n"));
}

// Rows stay inside 79 columns whatever the counts; a read gets a bar of at
// least half a cell; the first three rows never hold "[s", so the library
// shows the file line by line whatever the descriptions say.
TEST(StatsChart, RowsStayInsideTheScreen) {
    const std::vector<ChartArticle> articles = {
        {15, "[see] a description far longer than its column", 9223372036854775807LL},
        {1, "Read once", 1}};

    const std::string chart = StatsChart(articles, 3, kDate, kTime);

    const std::vector<std::string> rows = ShownRows(chart);
    ASSERT_EQ(rows.size(), 5u);
    for (const std::string& row : rows) EXPECT_LE(row.size(), 79u) << row;
    EXPECT_EQ(BarHalves(rows[4]), 1);
    const std::vector<std::string> lines = SplitTextLines(chart);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i].find("[s"), std::string::npos) << i;
}

TEST(StatsChart, NothingReadYet) {
    const std::vector<std::string> rows =
        ShownRows(StatsChart({{1, "Unread", 0}}, 0, kDate, kTime));
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], " No article has been read yet.");
}

}  // namespace

/*
 * Builds the whole chart as one string of CP437 bytes and ANSI colour sequences. StatsChart drops
 * the unread articles, sorts the rest, cuts the list and settles one width for the reads column.
 * BarRow takes its bar space from that width, so the bars line up and the rows end at the same
 * column. The order of those steps matters, since the first article left after sorting sets the
 * scale for the others.
 */
#include "setup/stats_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "terminal/virtual_screen.h"
#include "text/text.h"

namespace {

constexpr int kChartColumns = 79;
constexpr size_t kDescriptionColumns = 32;
constexpr size_t kLeastReadsColumns = 5;
// The menu's number in four columns and a blank before the description, one
// blank after it and after the reads.
constexpr int kFixedColumns = 5 + static_cast<int>(kDescriptionColumns) + 1 + 1;

constexpr char kFullBlock = '\xDB', kLeftHalfBlock = '\xDD', kLightShade = '\xB0';
// Taken in turn by rank: the seventh bar has the first colour again.
constexpr std::array<int, 6> kBarColours = {14, 10, 11, 13, 12, 9};
constexpr int kTrackColour = 8;

// A PC colour (fg 0..15 on bg 0..7) as an ANSI sequence.
std::string Colour(int fg, int bg = 0) {
    // The leading 0 drops the bold of the colour before, which would otherwise brighten this one.
    // Light red, 12, gives "0;1;31;40": bold for the 8, then PC red 4 as ANSI red 1.
    return "\x1b[0;" + std::string(fg > 7 ? "1;" : "") +
           std::to_string(30 + kAnsiPcColourSwap[fg & 7]) + ";" +
           std::to_string(40 + kAnsiPcColourSwap[bg & 7]) + "m";
}

std::string RightAligned(const std::string& text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string Row(const std::string& text) {
    return text + "\x1b[0m\r\n";
}

// Half cells of the bar, at least one for any read.
int64_t BarHalves(int64_t reads, int64_t largest, int barColumns) {
    // Also keeps the division below from a largest count of zero.
    if (reads <= 0 || largest <= 0) return 0;
    // With 35 bar columns, 30 reads against a largest of 100 make 21 halves: ten full blocks and
    // one half block, leaving 24 columns of track.
    const double halves =
        std::round(2.0 * barColumns * static_cast<double>(reads) / static_cast<double>(largest));
    return std::max<int64_t>(1, static_cast<int64_t>(halves));
}

std::string BarRow(const ChartArticle& article, size_t rank, int64_t largest, size_t readsColumns) {
    // A reads column of five leaves 79 - 39 - 5 = 35 columns; each further digit takes one from
    // every bar.
    const int barColumns = kChartColumns - kFixedColumns - static_cast<int>(readsColumns);
    const int64_t halves = BarHalves(article.reads, largest, barColumns);
    std::string description = article.description.substr(0, kDescriptionColumns);
    description.resize(kDescriptionColumns, ' ');
    std::string bar(static_cast<size_t>(halves / 2), kFullBlock);
    if (halves % 2) bar += kLeftHalfBlock;
    // The subtraction is unsigned, so it relies on largest being no less than the article's reads:
    // the bar then fills barColumns at most.
    const std::string track(static_cast<size_t>(barColumns) - bar.size(), kLightShade);
    return Row(Colour(11) + RightAligned(std::to_string(article.menu), 4) + " " + Colour(15) +
               description + " " + Colour(14) +
               RightAligned(std::to_string(article.reads), readsColumns) + " " +
               Colour(kBarColours[rank % kBarColours.size()]) + bar + Colour(kTrackColour) + track);
}

}  // namespace

std::string StatsChart(const std::vector<ChartArticle>& articles, int64_t visits,
                       const CalendarDate& date, const TimeOfDay& time) {
    std::vector<ChartArticle> read;
    for (const ChartArticle& article : articles)
        if (article.reads > 0) read.push_back(article);
    // Stable, so equal counts keep the order in which the caller gave them.
    std::stable_sort(read.begin(), read.end(), [](const ChartArticle& a, const ChartArticle& b) {
        return a.reads > b.reads;
    });
    if (read.size() > kMostChartRows) read.resize(kMostChartRows);

    const std::string title = " Quillo! - the most read articles";
    const std::string when = "as of " + DateText(date) + " " + HhMmText(time) + " ";
    // The title takes 33 of the 79 columns, so the date and time with their blanks must fit in 46:
    // the unsigned padding cannot go below zero.
    std::string chart = Row(Colour(15, 1) + title +
                            std::string(kChartColumns - title.size() - when.size(), ' ') + when);
    chart += Row(Colour(10) + " Total of visits: " + std::to_string(visits));
    if (read.empty()) return chart + Row(Colour(7) + " No article has been read yet.");

    size_t readsColumns = kLeastReadsColumns;
    for (const ChartArticle& article : read)
        readsColumns = std::max(readsColumns, std::to_string(article.reads).size());
    std::string article = "Article";
    article.resize(kDescriptionColumns, ' ');
    chart += Row(Colour(8) + "Menu " + article + " " + RightAligned("Reads", readsColumns));
    // The list is sorted and not empty here, so its front holds the largest count.
    for (size_t rank = 0; rank < read.size(); ++rank)
        chart += BarRow(read[rank], rank, read.front().reads, readsColumns);
    return chart;
}

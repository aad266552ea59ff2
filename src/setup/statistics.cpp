// Item 4: how often the door was opened and each listed article read, from
// the activity log, on the screen and in "STATS.TXT"; the most read as a
// chart in "STATS.ANS", shown under the counts.
#include <exception>
#include <string>
#include <vector>

#include "forms/config_files.h"
#include "forms/log_lines.h"
#include "platform/files.h"
#include "setup/console.h"
#include "setup/log_counter.h"
#include "setup/setup_items.h"
#include "setup/stats_chart.h"
#include "text/text.h"

namespace {

constexpr const char* kStatsFile = "STATS.TXT";
constexpr const char* kChartFile = "STATS.ANS";

// The menu files in order, up to the first that cannot be read, whose failure
// is kept to end the run once the menus before it are reported.
struct ListedArticles {
    std::vector<std::string> fileNames;  // control bytes shown
    std::vector<ChartArticle> chart;     // the same slots; their reads come later
    std::exception_ptr failure;
};

ListedArticles ReadListedArticles() {
    ListedArticles listed;
    for (int menu = 1; menu <= kMenuCount; ++menu) {
        MenuFileRecords records;
        try {
            records = ReadMenuFile(MenuFileName(menu));
        } catch (const FileError&) {
            listed.failure = std::current_exception();
            break;
        }
        // As the log and the report have them: a control byte in a name is
        // shown there, and so counted and reported.
        for (int slot = 1; slot <= kArticleSlots; ++slot) {
            if (records[slot].fileName == kEmptySlot) continue;
            listed.fileNames.push_back(ControlsReplaced(records[slot].fileName));
            listed.chart.push_back({menu, ControlsReplaced(records[slot].description), 0});
        }
    }
    return listed;
}

// The chart through the console's ANSI interpreter, below what is there; the
// console's colour after it as before.
void ShowChart(Platform& platform, const std::string& chart) {
    VirtualScreen& screen = platform.screen;
    const uint8_t attribute = screen.Attribute();
    WriteLine(platform);
    screen.WriteAnsi(chart);
    screen.SetColour((attribute & 0x0F) + (attribute & 0x80 ? 16 : 0), (attribute >> 4) & 0x07);
}

}  // namespace

void MakeStatistics(SetupSession& session) {
    Platform& platform = session.platform;
    ClearConsole(platform);
    WriteLine(platform, "Creating stats.....");
    WriteLine(platform);
    PresentConsole(platform);

    CalendarDate today = platform.clock.Today();
    TimeOfDay now = platform.clock.Now();
    std::string report =
        "Statistics created on " + DateText(today) + " at " + TimeText(now) + ".\r\n\r\n\r\n";

    // One pass over the log counts the openings and every listed article. The
    // log is opened first: when it is missing, that is the failure reported.
    // A run that fails before the report is whole leaves its first line; one
    // that goes on writes the report once (a write is a new file, synced).
    std::vector<int64_t> counts;
    ListedArticles listed;
    try {
        BlockFileReader log(kActivityLogFile);
        listed = ReadListedArticles();
        std::vector<std::string> texts{"OPENED"};
        texts.insert(texts.end(), listed.fileNames.begin(), listed.fileNames.end());
        LineTextCounter counter(texts);
        for (std::string_view block = log.NextBlock(); !block.empty(); block = log.NextBlock())
            counter.Feed(block);
        counts = counter.Counts();
    } catch (...) {
        WriteFileAtomically(kStatsFile, report);
        throw;
    }

    std::vector<std::string> shown{"Quillo! was opened" + PrintedNumber(counts[0]) + "time(s)."};
    report += "       Quillo! was opened " + PrintedNumber(counts[0]) + " time(s).\r\n\r\n";
    for (size_t i = 0; i < listed.fileNames.size(); ++i) {
        const std::string& name = listed.fileNames[i];
        std::string count = PrintedNumber(counts[i + 1]);
        shown.push_back("     " + name + " was read/viewed" + count + "time(s).");
        report += "       " + name + " was read/viewed " + count + " time(s).\r\n";
    }
    for (size_t i = 0; i < listed.chart.size(); ++i) listed.chart[i].reads = counts[i + 1];
    const std::string chart = StatsChart(listed.chart, counts[0], today, now);
    // Written before the counts are shown: a report that cannot be written
    // fails the run with nothing more on the screen than before the count.
    WriteFileAtomically(kStatsFile, report);
    WriteFileAtomically(kChartFile, chart);
    for (const std::string& line : shown) WriteLine(platform, line);
    if (listed.failure) std::rethrow_exception(listed.failure);
    ShowChart(platform, chart);

    WriteLine(platform, "Statistics created as STATS.TXT --");
    session.statistics = "Statistics of " + std::string(kActivityLogFile) + " in " + kStatsFile +
                         ": Quillo! opened " + std::to_string(counts[0]) + " time(s), " +
                         std::to_string(listed.fileNames.size()) + " article(s) counted";
    if (ToUpper(TextPrompt(platform, "Delete the QUILLO.LOG file (Y/N) --> ")) == "Y") {
        RemoveFile(kActivityLogFile);
        session.statistics += "; the log deleted";
    }
    session.statistics += ".";
}

// Item 2 (a fresh set of menu files) and the verifier that stores every
// article's line count in its menu file.
#include <algorithm>
#include <string>

#include "forms/config_files.h"
#include "platform/files.h"
#include "setup/console.h"
#include "setup/setup_items.h"
#include "text/line_count.h"
#include "text/text.h"

namespace {

constexpr int kProgressRow = 15;
// The progress line is redrawn at most this often while an article is read:
// a terminal cannot show more, and each redraw costs a write.
constexpr long long kProgressIntervalMilliseconds = 200;

// The files Reset writes afresh, in any case: "menu.cfg" and "menu1.cfg" to
// "menu15.cfg". An article such as MENUS.TXT is no menu file.
bool IsResetMenuFile(const std::string& name) {
    const std::string upper = ToUpper(name);
    if (upper == "MENU.CFG") return true;
    for (int menu = 1; menu <= kMenuCount; ++menu)
        if (upper == "MENU" + std::to_string(menu) + ".CFG") return true;
    return false;
}

// Old menu files go first, so none is left in another case beside the new
// one; directories stay. Failures are ignored.
void RemoveMenuFiles() {
    for (const DirectoryEntry& entry : ListDirectory(".")) {
        if (entry.isDirectory || !IsResetMenuFile(entry.name)) continue;
        try {
            RemoveFile(entry.name);
        } catch (const FileError&) {
        }
    }
}

// The verifier's names for the menu files: "MENU3.CFG".
std::string VerifierMenuFileName(int menuNumber) {
    return "MENU" + std::to_string(menuNumber) + ".CFG";
}

void DrawProgress(Platform& platform, const std::string& fileName, int64_t linesRead) {
    VirtualScreen& screen = platform.screen;
    screen.MoveCursor(kProgressRow, 1);
    screen.Write(std::string(59, ' '));
    screen.MoveCursor(kProgressRow, 1);
    WriteLine(platform, "Processing " + fileName + " line " + PrintedNumber(linesRead));
}

// The article's line count. The progress line shows the lines read so far;
// the screen ends as if it had been redrawn before every line, showing one
// less than the count, but it is drawn only between blocks read, and at most
// once per kProgressIntervalMilliseconds.
struct ArticleCount {
    int64_t lines = 0;
    TextCoding coding = TextCoding::Cp437;  // as the door reads it
};

ArticleCount CountArticleLines(Platform& platform, const std::string& fileName, TextKind kind) {
    Clock& clock = platform.clock;
    LineCounter counter;
    TextCodingScan coding;
    bool started = false;
    long long nextDrawMilliseconds = 0;
    ReadFileInBlocks(fileName, [&](std::string_view block) {
        if (!started) {
            DrawProgress(platform, fileName, 0);
            started = true;
            nextDrawMilliseconds = clock.Milliseconds() + kProgressIntervalMilliseconds;
        } else if (counter.lines > 0 && !(counter.lastWasCr && block == "\n") &&
                   clock.Milliseconds() >= nextDrawMilliseconds) {
            // This block begins at least one more line, so the count so far
            // is below the final one.
            DrawProgress(platform, fileName, counter.lines);
            PresentConsole(platform);
            nextDrawMilliseconds = clock.Milliseconds() + kProgressIntervalMilliseconds;
        }
        CountLinesIn(counter, block);
        coding.Feed(block);
    });
    int64_t count = FinishLineCount(counter);
    if (count > 1) DrawProgress(platform, fileName, count - 1);
    PresentConsole(platform);
    return {count, coding.Coding(kind)};
}

// A menu file whose records come out as they were read is left alone, which
// spares a rewrite and its flush to disk. Returns the articles counted.
int VerifyMenu(Platform& platform, int menuNumber, std::vector<std::string>& readAsUtf8) {
    std::string menuFile = VerifierMenuFileName(menuNumber);
    std::string bytes = ReadFileBytes(menuFile);
    MenuFileRecords records = ParseMenuFile(bytes, menuFile);
    int counted = 0;
    for (int slot = 1; slot <= kArticleSlots; ++slot) {
        MenuFileRecord& record = records[slot];
        if (record.description == kEmptySlot) continue;
        const TextKind kind = ToUpper(record.articleType) == "A" ? TextKind::Art : TextKind::Text;
        const ArticleCount count = CountArticleLines(platform, record.fileName, kind);
        record.lineCount = static_cast<double>(count.lines);
        if (count.coding == TextCoding::Utf8) readAsUtf8.push_back(record.fileName);
        ++counted;
    }
    std::string text = MenuFileText(records);
    if (text != bytes) WriteFileAtomically(menuFile, text);
    return counted;
}

// "A", "A and B", "A, B and C".
std::string NamesListed(const std::vector<std::string>& names) {
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) listed += i + 1 == names.size() ? " and " : ", ";
        listed += names[i];
    }
    return listed;
}

// "menu1.cfg to menu3.cfg" for a run of menus, else "menu1.cfg, menu4.cfg and menu9.cfg".
std::string MenuFileNames(const std::vector<int>& menus) {
    const bool run = menus.back() - menus.front() + 1 == static_cast<int>(menus.size());
    if (menus.size() > 2 && run)
        return MenuFileName(menus.front()) + " to " + MenuFileName(menus.back());
    std::vector<std::string> names;
    for (int menu : menus) names.push_back(MenuFileName(menu));
    return NamesListed(names);
}

std::string Counted(int count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

void ResetFiles(SetupSession& session) {
    Platform& platform = session.platform;
    ClearConsole(platform);
    // Every menu and article entry is lost: one stray key must not do it.
    if (ToUpper(TextPrompt(platform, "Reset every menu? [y/N] ")) != "Y") return;
    WriteLine(platform, "Resetting Quillo!");
    PresentConsole(platform);
    RemoveMenuFiles();
    WriteMenuList("menu.cfg", EmptyMenuList());
    for (int menu = 1; menu <= kMenuCount; ++menu)
        WriteMenuFile(MenuFileName(menu), EmptyMenuFile());
}

void VerifyFiles(SetupSession& session) {
    ClearConsole(session.platform);
    WriteLine(session.platform, "Verifying your files:");
    session.verified = VerifiedText(VerifyAllMenus(session.platform));
}

VerifySummary VerifyAllMenus(Platform& platform) {
    PresentConsole(platform);
    VerifySummary summary;
    for (int menu = 1; menu <= kMenuCount; ++menu) {
        const int counted = VerifyMenu(platform, menu, summary.readAsUtf8);
        summary.articles += counted;
        if (counted > 0) summary.menus.push_back(menu);
    }
    return summary;
}

std::string VerifiedText(const VerifySummary& summary) {
    if (summary.menus.empty()) return "Verified 0 articles: every menu is empty.";
    std::string text = "Verified " + Counted(summary.articles, "article") + " in " +
                       Counted(static_cast<int>(summary.menus.size()), "menu") +
                       "; line counts stored in " + MenuFileNames(summary.menus) + ".";
    if (!summary.readAsUtf8.empty())
        text += " Read as UTF-8: " + NamesListed(summary.readAsUtf8) + ".";
    return text;
}

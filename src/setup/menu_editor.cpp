// Item 5: menu titles and each menu's articles. Every change goes to disk at
// once; each level reads its file again, so the screen shows what is on disk.
#include <optional>
#include <string>

#include "forms/config_files.h"
#include "platform/files.h"
#include "setup/console.h"
#include "setup/setup_items.h"
#include "text/text.h"

namespace {

// " 1.] " .. "15.] ": five characters, so the texts line up.
std::string ListPrefix(int number) {
    std::string prefix = std::to_string(number) + ".] ";
    // A one-digit number makes four characters, "7.] ", so a space goes in front: " 7.] ". From 10
    // on the text already has five, as "12.] ".
    if (number < 10) prefix.insert(prefix.begin(), ' ');
    return prefix;
}

// Changes one field of a filled slot per call; the caller then reads the file and lists the
// articles again. The record is edited in place inside the caller's set, because the menu file is
// written as a whole.
void ChangeArticle(SetupSession& session, int menu, MenuFileRecords& records, int slot) {
    Platform& platform = session.platform;
    MenuFileRecord& article = records[slot];
    ClearConsole(platform);
    SetConsoleColour(platform, 14, 0);
    WriteLine(platform, "1.] DESCR: " + article.description);
    WriteLine(platform, "2.] ARTICLE FILENAME: " + article.fileName);
    WriteLine(platform, "3.] WHAT TYPE (T-Text A-ANSI): " + article.articleType);
    WriteLine(platform, "4.] COLOR OF TEXT: " + PrintedReal(article.colour));
    WriteLine(platform);
    SetConsoleColour(platform, 7, 0);
    float option = NumberPrompt(platform, "Option to change, 99 to QUIT: ");
    // Leaves before the write below, so quitting does not touch the file.
    if (IsExactly(option, 99)) return;
    if (IsExactly(option, 1)) article.description = TextPrompt(platform, "New DESCR: ");
    if (IsExactly(option, 2)) article.fileName = TextPrompt(platform, "New Article Name: ");
    if (IsExactly(option, 3)) article.articleType = TextPrompt(platform, "T-Text or A-ASNI: ");
    if (IsExactly(option, 4)) ChooseColour(session, article.colour);
    // Also reached when the number matched no option, in which case the records go back as they
    // were read. A changed file name keeps its old line count until the verification on leaving
    // the editor.
    WriteMenuFile(MenuFileName(menu), records);
}

// Fills an empty slot by asking for each field in turn. Nothing is written until the last answer
// is in, so a run that ends midway leaves the slot on disk as it was.
void EnterArticle(SetupSession& session, int menu, MenuFileRecords& records, int slot) {
    Platform& platform = session.platform;
    MenuFileRecord& article = records[slot];
    ClearConsole(platform);
    SetConsoleColour(platform, 7, 0);
    WriteLine(platform, "Entering a new article:");
    WriteLine(platform, "Enter a description for the new article:");
    article.description = TextPrompt(platform, "DESCRIP: ");
    WriteLine(platform);
    article.fileName = TextPrompt(platform, "Enter the DOS filename: ");
    article.articleType = TextPrompt(platform, "What type of article, T-text A-ANSI: ");
    // Not counted here: leaving the editor runs VerifyFiles, which counts the articles' lines and
    // stores the result.
    article.lineCount = 0;
    ChooseColour(session, article.colour);
    WriteMenuFile(MenuFileName(menu), records);
}

// A number outside 1..15, or not whole, names no slot: the question is asked
// again.
void DeleteArticle(SetupSession& session, int menu, MenuFileRecords& records) {
    Platform& platform = session.platform;
    WriteLine(platform, "Delete article from the list?");
    // Capitals make "y" count as yes; any other answer returns with nothing changed.
    std::string answer = ToUpper(TextPrompt(platform, "(Y or N): "));
    if (answer != "Y") return;
    // Once confirmed, only a valid slot number ends the questions; 99 is no way out here.
    std::optional<int> slot;
    while (!slot)
        slot = SlotNumber(NumberPrompt(platform, "Enter the article number to delete--> "));
    // The slot is emptied where it stands and the others do not move up: after deleting 3, article
    // 4 is still number 4.
    records[*slot] = EmptyMenuFileRecord();
    WriteMenuFile(MenuFileName(menu), records);
}

// One menu's article list, shown until 99 is answered. The title serves only as the heading; the
// articles come from the menu's own file.
void EditArticles(SetupSession& session, int menu, const std::string& title) {
    Platform& platform = session.platform;
    for (;;) {
        ClearConsole(platform);
        // Read afresh each round, so the records handed to the functions below match the file they
        // will overwrite.
        MenuFileRecords records = ReadMenuFile(MenuFileName(menu));
        SetConsoleColour(platform, 11, 0);
        WriteLine(platform, "Select the article to edit/modify:");
        SetConsoleColour(platform, 10, 0);
        WriteLine(platform, "MENU: " + title);
        SetConsoleColour(platform, 15, 0);
        for (int slot = 1; slot <= kArticleSlots; ++slot)
            WriteLine(platform, ListPrefix(slot) + records[slot].description);
        WriteLine(platform);
        SetConsoleColour(platform, 7, 0);
        float answer =
            NumberPrompt(platform, "Select the ARTICLE to edit, 99 to QUIT, 0 to DELETE: ");
        // 99 and 0 are tested before SlotNumber, which gives no slot for either. An answer that
        // fits none of the three cases just shows the list again.
        if (IsExactly(answer, 99)) return;
        if (IsExactly(answer, 0)) {
            DeleteArticle(session, menu, records);
        } else if (std::optional<int> slot = SlotNumber(answer)) {
            // The description decides whether a slot is taken; the statistics go by the file name
            // instead.
            if (records[*slot].description != kEmptySlot) {
                ChangeArticle(session, menu, records, *slot);
            } else {
                EnterArticle(session, menu, records, *slot);
            }
        }
    }
}

}  // namespace

// Each file is checked separately, so a directory lacking a single menu file gets just that one.
void CreateMissingMenus() {
    if (!FileExists("menu.cfg")) WriteMenuList("menu.cfg", EmptyMenuList());
    for (int menu = 1; menu <= kMenuCount; ++menu)
        if (!FileExists(MenuFileName(menu))) WriteMenuFile(MenuFileName(menu), EmptyMenuFile());
}

void EditMenus(SetupSession& session) {
    Platform& platform = session.platform;
    // Has to precede the loop, which reads menu.cfg at once and a menu's file as soon as its
    // articles are opened; a read that fails ends the utility with a report.
    CreateMissingMenus();
    WriteMissingScreenFiles(ConfiguredBbsName());
    for (;;) {
        ClearConsole(platform);
        MenuList titles = ReadMenuList("menu.cfg");
        SetConsoleColour(platform, 11, 0);
        WriteLine(platform, "Select a menu to edit/modify:");
        WriteLine(platform);
        SetConsoleColour(platform, 15, 0);
        for (int menu = 1; menu <= kMenuCount; ++menu)
            WriteLine(platform, ListPrefix(menu) + titles[menu]);
        WriteLine(platform);
        SetConsoleColour(platform, 7, 0);
        float answer = NumberPrompt(platform, "Select the MENU to edit, 99 to QUIT: ");
        if (IsExactly(answer, 99)) {
            // Brings the stored line counts up to date with the articles entered or changed in
            // this visit.
            VerifyFiles(session);
            return;
        }
        // Above 15, below 1 or not whole: no menu file to name; the list again.
        std::optional<int> menu = SlotNumber(answer);
        if (!menu) continue;
        WriteLine(platform, "C- to change menu title or E- to edit menu contents:");
        // Only "C" or "c" changes the title; every other answer, an empty one included, opens the
        // articles.
        if (ToUpper(TextPrompt(platform, "Selection: ")) == "C") {
            WriteLine(platform, "Enter new menu title:");
            titles[*menu] = TextPrompt(platform, "TITLE: ");
            WriteMenuList("menu.cfg", titles);
        } else {
            EditArticles(session, *menu, titles[*menu]);
        }
    }
}

// Shows each number in the colour it stands for, then writes the answer straight into the caller's
// field. Saving the record is left to the caller.
void ChooseColour(SetupSession& session, float& colour) {
    Platform& platform = session.platform;
    ClearConsole(platform);
    SetConsoleColour(platform, 7, 0);
    WriteLine(platform, "Select the color of this text file:");
    for (int c = 1; c <= 15; ++c) {
        SetConsoleColour(platform, c, 0);
        WriteLine(platform, std::to_string(c) + " = this color");
    }
    colour = NumberPrompt(platform, "Color Selction (1-15) --> ");
}

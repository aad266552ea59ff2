#pragma once
// The items of the setup menu. Each works in the current directory and throws
// FileError when a file operation fails; the top of the utility reports it.

#include <string>
#include <vector>

#include "platform/platform.h"

// What lives as long as one run of the utility.
struct SetupSession {
    Platform& platform;
    // The wizard's archiver answer, kept from an earlier run of item 1: an
    // answer inside 1..4 that names no archiver leaves it as it was.
    std::string archiverCommand;
    // What the latest verification and statistics did, one line each, left
    // on the sysop's terminal when the utility ends ("" when not run).
    std::string verified = {};
    std::string statistics = {};
};

// What one verification counted: the articles, and the menus that list any.
struct VerifySummary {
    int articles = 0;
    std::vector<int> menus;
    std::vector<std::string> readAsUtf8;  // the articles' file names, in menu order
};
// "Verified 42 articles in 3 menus; line counts stored in menu1.cfg to menu3.cfg.",
// then " Read as UTF-8: CAFE.TXT and NOTES.TXT." when any is.
std::string VerifiedText(const VerifySummary& summary);

void ConfigWizard(SetupSession& session);    // item 1
void ResetFiles(SetupSession& session);      // item 2
void VerifyFiles(SetupSession& session);     // item 3, and on leaving the editor
void MakeStatistics(SetupSession& session);  // item 4
void EditMenus(SetupSession& session);       // item 5
// Empty menus, as Reset writes them, for menu.cfg and each menu file that is
// missing: item 5 then works in an empty directory. Files present stay.
void CreateMissingMenus();
// A first "hello.scr" and "goodbye.scr" naming the BBS, for each that is
// missing (items 1 and 5); files present stay.
void WriteMissingScreenFiles(const std::string& bbsName);
// Line 2 of "quillo!.cfg", or "this BBS" while it names none.
std::string ConfiguredBbsName();
// Asks for a text article's colour; the answer is stored unchecked.
void ChooseColour(SetupSession& session, float& colour);

// The verification itself, for item 3 and the VERIFY command: every menu
// file's articles counted and the counts stored.
VerifySummary VerifyAllMenus(Platform& platform);

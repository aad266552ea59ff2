#pragma once
// The items of the setup menu. Each works in the current directory and throws
// FileError when a file operation fails; the top of the utility reports it.

#include <string>

#include "platform/platform.h"

// What lives as long as one run of the utility.
struct SetupSession {
    Platform& platform;
    // The wizard's archiver answer, kept from an earlier run of item 1: an
    // answer inside 1..4 that names no archiver leaves it as it was.
    std::string archiverCommand;
};

void ConfigWizard(SetupSession& session);    // item 1
void ResetFiles(SetupSession& session);      // item 2
void VerifyFiles(SetupSession& session);     // item 3, and on leaving the editor
void MakeStatistics(SetupSession& session);  // item 4
void EditMenus(SetupSession& session);       // item 5
// Asks for a text article's colour; the answer is stored unchecked.
void ChooseColour(SetupSession& session, float& colour);

// The verification itself, for item 3 and the VERIFY command: every menu
// file's articles counted and the counts stored.
void VerifyAllMenus(Platform& platform);

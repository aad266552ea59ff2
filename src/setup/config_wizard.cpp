// Item 1: the door frame's "quillo!.cfg" and the door's "sysop.cfg".
#include <string>

#include "forms/config_files.h"
#include "platform/files.h"
#include "setup/console.h"
#include "setup/setup_items.h"
#include "text/text.h"

namespace {

constexpr const char* kArchiverCommands[] = {"PKZIP ", "LHA a ", "PAK a ", "ARJ a "};
constexpr const char* kSysopConfigFile = "sysop.cfg";

// The wizard asks nothing about the sender: a first sysop.cfg names the
// Zmodem front the door ships, which runs lrzsz's sz.
SysopConfig FirstSysopConfig() {
    return SysopConfig{"", "ZSEND", " sz ", ""};
}

std::string AskText(Platform& platform, const char* question, const char* prompt) {
    SetConsoleColour(platform, 15, 0);
    WriteLine(platform, question);
    SetConsoleColour(platform, 7, 0);
    std::string answer = TextPrompt(platform, prompt);
    WriteLine(platform);
    return answer;
}

// Repeats while the answer is below 1 or above 4; an answer inside that range
// that is not a whole number ends the question without a choice.
void AskArchiver(SetupSession& session) {
    Platform& platform = session.platform;
    for (;;) {
        SetConsoleColour(platform, 15, 0);
        WriteLine(platform, "How do you want the downloaded file archived?");
        for (const char* choice : {"1= PKZIP", "2= LHA", "3= PAK", "4= ARJ"})
            WriteLine(platform, choice);
        SetConsoleColour(platform, 7, 0);
        float answer = NumberPrompt(platform, "(1-2-3-4) ---> ");
        if (answer < 1 || answer > 4) continue;
        for (int n = 1; n <= 4; ++n)
            if (IsExactly(answer, n)) session.archiverCommand = kArchiverCommands[n - 1];
        return;
    }
}

}  // namespace

void ConfigWizard(SetupSession& session) {
    Platform& platform = session.platform;
    ClearConsole(platform);
    WriteLine(platform);
    WriteLine(platform);
    SetConsoleColour(platform, 1, 0);
    WriteLine(platform, "Now setting up your configuration file!");
    WriteLine(platform);
    WriteLine(platform);

    SetConsoleColour(platform, 15, 0);
    WriteLine(platform, "Enter the complete PATH to your caller information file:");
    std::string dropFilePath = AskText(platform, "(DOOR.SYS, CALLINFO.BBS, etc....)", "PATH ---> ");
    std::string bbsName = AskText(platform, "Enter your BBS Name:", "BBS ---> ");
    std::string firstName = AskText(platform, "Enter the SysOp's first name:", "BBS ---> ");
    std::string lastName = AskText(platform, "Enter the SysOp's last name:", "BBS ---> ");
    WriteFileAtomically("quillo!.cfg", dropFilePath + "\r\n" + bbsName + "\r\n" + firstName +
                                           "\r\n" + lastName + "\r\n");
    WriteMissingScreenFiles(ConfiguredBbsName());

    std::string download =
        ToUpper(AskText(platform, "Do you wish to allow downloading of files?", "(Y/N) ---> "));
    AskArchiver(session);
    WriteLine(platform);

    const SysopConfig old =
        FileExists(kSysopConfigFile) ? ReadSysopConfig(kSysopConfigFile) : FirstSysopConfig();
    WriteSysopConfig(kSysopConfigFile, SysopConfig{download, old.protocolCommand,
                                                   old.protocolArguments, session.archiverCommand});
}

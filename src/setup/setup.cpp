#include "setup/setup.h"

#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "setup/console.h"
#include "setup/setup_items.h"

namespace {

constexpr int kFailureExitCode = 1;

void ShowSetupMenu(Platform& platform) {
    ClearConsole(platform);
    SetConsoleColour(platform, 15, 0);
    WriteLine(platform, "Quillo SETUP v1.40     07-05-1992");
    WriteLine(platform);
    SetConsoleColour(platform, 14, 0);
    WriteLine(platform, "1.] Setup your Quillo configuration file.");
    WriteLine(platform, "2.] Reset Quillo!");
    WriteLine(platform, "3.] Verify your current file(s).");
    WriteLine(platform, "4.] Create STATS file on current QUILLO.LOG.");
    WriteLine(platform, "5.] Edit/Modify your menus and articles.");
    WriteLine(platform, "6.] QUIT!");
    WriteLine(platform);
    SetConsoleColour(platform, 12, 0);
}

void RunSetupMenu(SetupSession& session) {
    using Item = void (*)(SetupSession&);
    constexpr Item kItems[] = {ConfigWizard, ResetFiles, VerifyFiles, MakeStatistics, EditMenus};
    for (;;) {
        ShowSetupMenu(session.platform);
        float selection = NumberPrompt(session.platform, "Selection ---> ");
        if (IsExactly(selection, 6)) return;
        for (int item = 1; item <= 5; ++item)
            if (IsExactly(selection, item)) kItems[item - 1](session);
    }
}

// The report that ends the utility on a failure: names the error.
void ReportFailure(Platform& platform, int errorNumber, const std::string& path) {
    WriteLine(platform);
    std::string report = ErrorReport(errorNumber);
    if (!path.empty()) report += " (" + path + ")";
    WriteLine(platform, report);
    // A full-screen terminal view vanishes with the program, so the sysop
    // reads the report on the terminal handed back, and only there: drawn in
    // the view as well, it would stand twice where the view does not vanish.
    std::vector<std::string> lastWords{report};
    if (!path.empty()) lastWords.push_back(FailedFileLine(path));
    platform.mirror.LeaveLines(lastWords, true);
}

// Runs a tool, turning a failed file operation into the report and exit code.
// The tool's own last words stay on the terminal when it succeeds.
template <typename Tool>
int RunReportingFailures(Platform& platform, Tool tool) {
    try {
        std::vector<std::string> lastWords = tool();
        platform.mirror.LeaveLines(lastWords, false);
        return 0;
    } catch (const FileError& error) {
        ReportFailure(platform, error.errorNumber, error.path);
    } catch (const std::bad_alloc&) {
        ReportFailure(platform, ErrorNumber::OutOfMemory, "");
    } catch (const SetupInterrupted&) {
    }
    return kFailureExitCode;
}

}  // namespace

int SetupMain(Platform& platform) {
    SetupSession session{platform, ""};
    return RunReportingFailures(platform, [&] {
        RunSetupMenu(session);
        std::vector<std::string> done;
        for (const std::string& line : {session.verified, session.statistics})
            if (!line.empty()) done.push_back(line);
        return done;
    });
}

int VerifyCommand(Platform& platform) {
    return RunReportingFailures(platform, [&] {
        ClearConsole(platform);
        SetConsoleColour(platform, 15, 0);
        WriteLine(platform, "Quillo Verifier v1.20     08-15-1992");
        WriteLine(platform);
        WriteLine(platform, "Verifying your files:");
        const VerifySummary summary = VerifyAllMenus(platform);
        PresentConsole(platform);
        return std::vector<std::string>{VerifiedText(summary)};
    });
}

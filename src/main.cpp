// Builds the real platform and runs the program.
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/environment_settings.h"
#include "app/options.h"
#include "app/real_platform.h"
#include "app/refusal.h"
#include "frame/start_up.h"
#include "platform/files.h"
#include "platform/trace.h"

namespace {

// LOCAL, SETUP and VERIFY belong to the sysop's terminal whatever QUILLO_COM<n> says.
bool IsLocalRun(const std::string& commandLine) {
    return CommandLineSaysLocal(commandLine) || IsSetupCommand(commandLine);
}

int RunOnRealPlatform(const std::string& commandLine) {
    RealPlatform real;
    real.SetLocalRun(IsLocalRun(commandLine));
    // SETUP and VERIFY report their own failures after handing the terminal back.
    real.SetLeaveLastWords(!IsSetupCommand(commandLine));
    if (TraceOn()) Trace("start: quillo " + commandLine + " in " + CurrentDirectory());
    const int code = RunCommand(real.platform(), commandLine);
    if (TraceOn()) Trace("end: exit status " + std::to_string(code));
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (const std::optional<int> code = RunOption(words)) return *code;

    std::string commandLine;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) commandLine += ' ';
        commandLine += words[i];
    }
    if (!IsSetupCommand(commandLine)) {
        const std::vector<BadSetting> bad = BadEnvironmentSettings();
        if (!bad.empty()) return RefuseToStart(bad);
    }
    try {
        return RunOnRealPlatform(commandLine);
    } catch (const BadSetting& bad) {
        return RefuseToStart({bad});  // the terminal is the sysop's again
    }
}

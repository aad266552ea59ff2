#include "app/commands.h"

#include "library/door_main.h"
#include "setup/setup.h"
#include "text/text.h"

Command CommandOf(const std::string& commandLine) {
    const std::string word = ToUpper(TrimLeft(commandLine));
    if (word == "SETUP") return Command::Setup;
    if (word == "VERIFY") return Command::Verify;
    return Command::Door;
}

bool IsSetupCommand(const std::string& commandLine) {
    const Command command = CommandOf(commandLine);
    return command == Command::Setup || command == Command::Verify;
}

int RunCommand(Platform& platform, const std::string& commandLine) {
    switch (CommandOf(commandLine)) {
        case Command::Setup:
            return SetupMain(platform);
        case Command::Verify:
            return VerifyCommand(platform);
        case Command::Door:
            break;
    }
    return DoorMain(platform, commandLine);
}

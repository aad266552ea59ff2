// Builds the real platform and runs the program.
#include <string>

#include "library/door_main.h"
#include "platform/real_platform.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    RealPlatform real;
    return DoorMain(real.platform(), commandLine);
}

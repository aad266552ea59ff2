#include "setup/setup.h"

// Interim: the items are being built.
int SetupMain(Platform&) {
    return 0;
}
int VerifyCommand(Platform&) {
    return 0;
}

#pragma once
// The sysop's console tools: the setup utility (command word SETUP) and the
// file verifier alone (VERIFY). Both work on the local screen and keyboard in
// the current directory and return the process exit code; a failing file
// operation ends them with a report naming the error and a non-zero code.

#include "platform/platform.h"

int SetupMain(Platform& platform);
int VerifyCommand(Platform& platform);

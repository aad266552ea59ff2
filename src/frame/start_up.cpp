#include "frame/start_up.h"

void OpenDoor(Door& door, const std::string& commandLine) {
    door.work.commandLine = commandLine;
}

void DetectAnsi(Door& door) {
    if (door.state.localMode == 1) door.state.ansiMode = -1;
}

#include "frame/door_run.h"

int RunDoorGuarded(Door&, const std::function<void()>& body) {
    try {
        body();
    } catch (const DoorExit& exit) {
        return exit.code;
    }
    return 0;
}

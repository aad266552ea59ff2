#include "door/pause.h"

#include "door/door_wait.h"

void PauseSeconds(Door& door, int seconds) {
    door.platform.mirror.Present(door.platform.screen);
    if (door.platform.line.PendingBytes() > 0)
        WaitMilliseconds(door, 1000LL * seconds);
    else
        door.platform.clock.WaitSeconds(seconds);
}

void LocalBell(Door& door) {
    door.platform.mirror.Bell();
}

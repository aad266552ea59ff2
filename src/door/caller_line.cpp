#include "door/caller_line.h"

#include "door/door_wait.h"

void SendToCaller(Door& door, std::string_view bytes) {
    if (bytes.empty() || door.work.carrierLost) return;
    if (door.work.darkCallerScreen) door.work.darkCallerScreen->WriteAnsi(bytes);
    if (door.platform.line.Send(bytes)) {
        // A slow or stalled caller holds the door here, its limits still kept.
        if (door.platform.line.PendingBytes() > kMostPendingBytes)
            WaitForLine(door, kMostPendingBytes);
        return;
    }
    // The other side hung up: nothing more can reach the caller.
    door.work.carrierLost = true;
    if (door.work.listeningForCarrier && !door.work.exiting) throw CallerGone{};
}

void SendAllPending(Door& door) {
    if (!door.work.carrierLost) WaitForLine(door, 0);
}

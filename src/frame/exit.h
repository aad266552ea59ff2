#pragma once
// The ways out of the door. Each throws DoorExit when its work is done.

#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

[[noreturn]] void ExitDoor(Door& door, std::string code);
// How a visit ended other than by the caller's quit, for the activity log.
// None holds "OPENED" or a '.': the statistics count neither a visit nor an
// article in them.
inline constexpr std::string_view kCarrierLostEnding = "CARRIER LOST";
inline constexpr std::string_view kKeyboardTimeoutEnding = "KEYBOARD TIMEOUT";
inline constexpr std::string_view kTimeExpiredEnding = "TIME EXPIRED";
inline constexpr std::string_view kSentBackEnding = "SENT BACK BY THE SYSOP";
// Hands the ending to the log (FrameWork::logEnding); nothing once an exit is
// under way or an ending was logged.
void LogVisitEnding(Door& door, std::string_view ending);
// The carrier-lost exit: the local notice, then ExitDoor(door, "N"). Runs from
// the top (the guarded run, the input loop), never from inside a print.
[[noreturn]] void CarrierLost(Door& door);
// detail names what failed (the file or device and why) in the system log;
// a failed file's path is also shown to the sysop, with the working directory,
// under the message.
[[noreturn]] void DoorErrorHandler(Door& door, int16_t number, int16_t line,
                                   std::string_view detail = {},
                                   const std::string& failedPath = {});
// "Portico: ERROR #  53  in Line 0  ON 12-21-1992 AT 10:15:00" + CR LF, for now.
std::string ErrorFileLine(Door& door, int16_t number, int16_t line);
// The line appended to PORTIC.ERR, and with detail to the system log; a file
// that cannot be written is passed over, but that goes to the system log too.
void AppendErrorFileLine(Door& door, int16_t number, int16_t line, std::string_view detail = {});

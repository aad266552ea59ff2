#pragma once
// The activity log's file and the lines of it that the setup utility counts.

#include <string>
#include <string_view>

#include "platform/clock.h"

// Written by the door, counted (and reset) by the setup utility.
inline constexpr const char* kActivityLogFile = "quillo.log";

std::string SeparatorLine();  // 65 "="
// The caller's name with its control bytes shown (ControlsReplaced).
std::string OpeningLine(const std::string& userName, const CalendarDate& date,
                        const TimeOfDay& time);
std::string ClosingLine(const TimeOfDay& time);
// How a visit ended other than by the caller's quit, as the frame names it:
// "CARRIER LOST at " + time.
std::string EndingLine(std::string_view ending, const TimeOfDay& time);

#pragma once
// A time of day and a calendar date: what the clock reads and the DOS date and
// time forms print (text.h).

struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0;
};

struct CalendarDate {
    int year = 1980, month = 1, day = 1;
};

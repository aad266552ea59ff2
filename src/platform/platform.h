#pragma once
// The set of OS interfaces the door runs on; real or fake.

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/processes.h"
#include "platform/screen_mirror.h"
#include "platform/serial_line.h"
#include "terminal/virtual_screen.h"

struct Platform {
    SerialLine& line;
    VirtualScreen& screen;
    ScreenMirror& mirror;
    Keyboard& keyboard;
    Clock& clock;
    Processes& processes;
};

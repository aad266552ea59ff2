#pragma once

#include "door/door.h"
#include "dropfiles/drop_file_read.h"

// commandLine is the run-time command line (taken in capitals inside).
void OpenDoor(Door& door, const std::string& commandLine);
// The door's configuration file: the drop file's path (its %PCBDRIVE% and
// %PCBDIR% filled in), the BBS's name and the sysop's. FileError when it is
// missing or shorter than four lines; BadSetting when the path names %PCBDIR%
// and PCBDIR is not set.
void ReadConfiguration(Door& door, const std::string& path);
// Asks the caller's terminal whether it speaks ANSI; on a line set to Auto, a
// terminal that does is then asked for its character set.
void DetectAnsi(Door& door);
// A cursor-position report ("[row;colR") after the character-set probe;
// CP437 unless it is whole and puts the cursor in column 1 or 2.
CallerCharset CharsetFromCursorReport(std::string_view report);

// A drop file its reader refused is shown on the local screen as the sysop
// knows it, then the door ends (code 0) with nothing written back. An accepted
// read returns at once.
void EndOnRefusedDropFile(Door& door, const DropFileRead& read);
// The caller's line, from the drop file and what the host left open. For
// DOOR32.SYS: with comm type 0 the standard streams when they are a terminal,
// else the handle when it is a socket or terminal, else the standard streams;
// with another comm type the handle when it is a socket or terminal, else the
// COM port when QUILLO_COM1 names it, else the standard streams when they are
// a terminal, socket or pipe, else nothing (never the serial port by default).
struct CallerLineChoice {
    std::string name;       // for OpenNamed: "stdio" or "fd:<N>"; "" for the COM port
    bool none = false;      // nothing the door may take
    std::string departure;  // how it differs from what the drop file said; "" if not
};
CallerLineChoice ChooseCallerLine(Door& door);
// Opens the line ChooseCallerLine names. Also what the port recovery opens again.
bool OpenCallerLine(Door& door);

// LOCAL as a word of the command line. A Linux path holding the letters
// (/usr/local/...) must not turn a remote caller's door into a local one.
bool CommandLineSaysLocal(const std::string& commandLine);

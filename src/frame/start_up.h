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
// Opens the caller's line: the one DOOR32.SYS names (a socket or terminal it
// hands over; with comm type 0 and none, the standard streams), else the COM
// port. Also what the port recovery opens again.
bool OpenCallerLine(Door& door);

// LOCAL as a word of the command line. A Linux path holding the letters
// (/usr/local/...) must not turn a remote caller's door into a local one.
bool CommandLineSaysLocal(const std::string& commandLine);

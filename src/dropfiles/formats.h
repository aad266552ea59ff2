#pragma once
// What is each drop-file format's own: its line rules and the steps the shared
// reading cannot take for it. The table in drop_file.cpp puts them together
// with what every format has (its name, how many lines, its smallest size)
// and runs the shared steps: the kind set, the size test, the lines read and
// their rules applied, in that order, the hooks below around the lines.

#include <string>
#include <vector>

#include "door/door.h"
#include "dropfiles/drop_file_read.h"
#include "dropfiles/line_rules.h"

// The file's lines as the table read them (1-based; none for a format that
// reads no lines).
using DropLines = std::vector<std::string>;

// PCBOARD.SYS and USERS.SYS: binary records, their own reading and writing.
DropFileRead TakePcboardSys(Door& door, const DropLines& lines);
void WritePcboardSys(Door& door);
DropFileRead TakeUsersSys(Door& door, const DropLines& lines);
void WriteUsersSys(Door& door);

const std::vector<LineRule>& CallinfoBbsRules();
DropFileRead FinishCallinfoBbs(Door& door, const DropLines& lines);

const std::vector<LineRule>& ChainTxtRules();
DropFileRead FinishChainTxt(Door& door, const DropLines& lines);

const std::vector<LineRule>& DorinfoDefRules();
DropFileRead FinishDorinfoDef(Door& door, const DropLines& lines);

// The defaults some SFDOORS.DAT lines then replace.
DropFileRead StartSfdoorsDat(Door& door);
const std::vector<LineRule>& SfdoorsDatRules();

// USERINFO.DAT's own lines; the table reads the DOOR.SYS beside it first.
const std::vector<LineRule>& UserinfoDatRules();
// The DOOR.SYS in the same directory as a USERINFO.DAT.
std::string DoorSysBesideUserinfo(const std::string& userinfoPath);

// GTUSER.BBS: lines 5 and 6 of the door's configuration file, then the one
// line of the drop file.
DropFileRead StartGtuserBbs(Door& door);
DropFileRead TakeGtuserLine(Door& door, const DropLines& lines);

// DOOR32.SYS reads its own lines: one missing is not one empty.
DropFileRead TakeDoor32SysFile(Door& door, const DropLines& lines);

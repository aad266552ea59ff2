#include "dropfiles/drop_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dropfiles/door_sys.h"
#include "dropfiles/formats.h"
#include "dropfiles/pcb_records.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "text/text.h"

namespace {

// Whether a missing line is no line (the rest read as empty) or the end of
// the file read too early.
enum class ShortFile { Ends, Fails };

enum class WriteBack {
    ReadOnly,
    ByRules,  // the lines the rules form
    Own,      // writeOwn
};

// How a text format's lines are read: slots lines kept (1-based, the rest
// empty), count read, then the rules applied in table order.
struct LinesRead {
    int slots;  // 0: the table reads no lines
    int count;
    ShortFile shortFile;
    const std::vector<LineRule>& (*rules)();
};

struct DropFileFormat {
    const char* nameEnding;  // in capitals
    // 0: the path ends in nameEnding; n: nameEnding stands somewhere in the
    // path's last n characters (DORINFO1.DEF, DORINFOA.DEF, DORINFO.DEF).
    size_t withinLast;
    DropKind kind;
    int64_t smallest;  // a smaller file is refused as too short; 0: any size
    LinesRead lines;
    // The format's own steps, before its lines are read and once their rules ran.
    DropFileRead (*before)(Door&);
    DropFileRead (*after)(Door&, const DropLines&);
    WriteBack writeBack;
    void (*writeOwn)(Door&);
};

DropFileRead ReadDoorSysBeside(Door& door);
void WriteDoorSysBeside(Door& door);

using enum DropKind;
using enum ShortFile;
using enum WriteBack;
constexpr LinesRead kNoLines{0, 0, Ends, nullptr};
constexpr LinesRead Lines(int slots, int count, ShortFile shortFile,
                          const std::vector<LineRule>& (*rules)() = nullptr) {
    return {slots, count, shortFile, rules};
}

// In the order the names are tried: the first row that matches is taken.
// {name, within, kind, smallest size, lines read, before, after, write-back, own writer}
constexpr DropFileFormat kFormats[] = {
    {"PCBOARD.SYS", 0, PcboardSys, kPcboardSysLength, kNoLines, nullptr, TakePcboardSys, Own,
     WritePcboardSys},
    // No size test: a short file reads as NUL bytes past its end.
    {"USERS.SYS", 0, UsersSys, 0, kNoLines, nullptr, TakeUsersSys, Own, WriteUsersSys},
    {"DOOR.SYS", 0, DoorSys, 12, Lines(kDoorSysLines, kDoorSysLines, Fails, DoorSysRules), nullptr,
     nullptr, ByRules, nullptr},
    {"CALLINFO.BBS", 0, CallinfoBbs, 12, Lines(40, 36, Ends, CallinfoBbsRules), nullptr,
     FinishCallinfoBbs, ByRules, nullptr},
    {"CHAIN.TXT", 0, ChainTxt, 0, Lines(30, 29, Ends, ChainTxtRules), nullptr, FinishChainTxt,
     ReadOnly, nullptr},
    {"DORINFO", 12, DorinfoDef, 12, Lines(15, 13, Ends, DorinfoDefRules), nullptr, FinishDorinfoDef,
     ByRules, nullptr},
    {"SFDOORS.DAT", 0, SfdoorsDat, 0, Lines(35, 32, Ends, SfdoorsDatRules), StartSfdoorsDat,
     nullptr, ByRules, nullptr},
    {"USERINFO.DAT", 0, UserinfoDat, 0, Lines(20, 19, Ends, UserinfoDatRules), ReadDoorSysBeside,
     nullptr, Own, WriteDoorSysBeside},
    {"GTUSER.BBS", 0, GtuserBbs, 0, Lines(1, 1, Fails), StartGtuserBbs, TakeGtuserLine, ReadOnly,
     nullptr},
    {"DOOR32.SYS", 0, Door32Sys, 0, kNoLines, nullptr, TakeDoor32SysFile, ReadOnly, nullptr},
};

bool Names(const DropFileFormat& format, std::string_view path) {
    if (format.withinLast == 0) return path.ends_with(format.nameEnding);
    const size_t tail = std::min(format.withinLast, path.size());
    return path.substr(path.size() - tail).find(format.nameEnding) != std::string_view::npos;
}

const DropFileFormat* FormatOfKind(DropKind kind) {
    for (const DropFileFormat& format : kFormats)
        if (format.kind == kind) return &format;
    return nullptr;
}

const DropFileFormat* FormatNamedBy(std::string_view path) {
    for (const DropFileFormat& format : kFormats)
        if (Names(format, path)) return &format;
    return nullptr;
}

DropFileRead ReadAs(Door& door, const DropFileFormat& format) {
    DoorState& state = door.state;
    state.dropKind = format.kind;
    const std::string path = state.dropFilePath;
    if (format.smallest > 0 && DropFileTooShort(path, format.smallest)) return TooShort(path);
    if (format.before) {
        const DropFileRead before = format.before(door);
        if (!before.Accepted()) return before;
    }
    const LinesRead& read = format.lines;
    DropLines lines;
    if (read.slots > 0) lines = ReadLines(path, read.slots, read.count, read.shortFile == Ends);
    if (read.rules) ApplyLineRules(state, lines, read.rules());
    return format.after ? format.after(door, lines) : DropFileRead{};
}

void WriteAs(Door& door, const DropFileFormat& format) {
    if (format.writeBack == ByRules)
        WriteTextDropFile(door.state.dropFilePath, FormLines(door.state, format.lines.rules()));
    else if (format.writeBack == Own)
        format.writeOwn(door);
}

// The DOOR.SYS beside a USERINFO.DAT stands in as the drop file while routine
// runs. A failure leaves its path in place for the error trap.
template <typename Routine>
void OnDoorSysBeside(DoorState& state, Routine routine) {
    state.savedDropFilePath = state.dropFilePath;
    state.dropFilePath = DoorSysBesideUserinfo(state.dropFilePath);
    routine();
    state.dropFilePath = state.savedDropFilePath;
}

// Read first as a DOOR.SYS of its own: its refusal is the refusal.
DropFileRead ReadDoorSysBeside(Door& door) {
    DropFileRead doorSys;
    OnDoorSysBeside(door.state, [&] { doorSys = ReadAs(door, *FormatOfKind(DoorSys)); });
    if (doorSys.Accepted()) door.state.dropKind = UserinfoDat;
    return doorSys;
}

void WriteDoorSysBeside(Door& door) {
    OnDoorSysBeside(door.state, [&] { WriteAs(door, *FormatOfKind(DoorSys)); });
}

}  // namespace

namespace {

std::string RefusalText(DropFileRefusal refusal) {
    switch (refusal) {
        case DropFileRefusal::UnknownName:
            return "not a kind the door reads";
        case DropFileRefusal::TooShort:
            return "too short";
        case DropFileRefusal::NoConnectionSpeed:
            return "no connection speed";
        case DropFileRefusal::None:
            break;
    }
    return "";
}

void TraceDropFileRead(const DoorState& state, const DropFileRead& read) {
    if (read.refusal != DropFileRefusal::None) {
        Trace("drop file refused: " + RefusalText(read.refusal));
        return;
    }
    std::string line = "drop file read: " + std::string(DropKindName(state.dropKind)) +
                       ", caller \"" + state.userName + "\", node " +
                       std::to_string(state.nodeNumber) + ", " +
                       std::to_string(state.minutesLeftAtStart) + " minutes left, speed " +
                       state.connectSpeed + ", COM" + std::to_string(state.comPort);
    if (state.dropKind == Door32Sys)
        line += ", comm type " + std::to_string(static_cast<int>(state.commType)) + ", handle " +
                std::to_string(state.lineHandle);
    Trace(line);
}

DropFileRead ReadNamedFormat(Door& door) {
    const DropFileFormat* format = FormatNamedBy(ToUpper(door.state.dropFilePath));
    if (!format) return {DropFileRefusal::UnknownName, {}};
    return ReadAs(door, *format);
}

}  // namespace

DropFileRead ReadDropFile(Door& door) {
    if (!TraceOn()) return ReadNamedFormat(door);
    try {
        const DropFileRead read = ReadNamedFormat(door);
        TraceDropFileRead(door.state, read);
        return read;
    } catch (const FileError& failure) {
        Trace(std::string("drop file not read: ") + failure.what());
        throw;
    }
}

std::string_view DropKindName(DropKind kind) {
    const DropFileFormat* format = FormatOfKind(kind);
    return format ? format->nameEnding : "";
}

DropFileRead ReadDropFileAs(Door& door, DropKind kind) {
    const DropFileFormat* format = FormatOfKind(kind);
    if (!format) return {DropFileRefusal::UnknownName, {}};
    return ReadAs(door, *format);
}

bool WriteDropFile(Door& door) {
    const DropFileFormat* format = FormatOfKind(door.state.dropKind);
    if (!format) return false;
    if (format->writeBack == ReadOnly) {
        if (TraceOn())
            Trace("write-back: none, " + std::string(format->nameEnding) + " is read only");
        return true;
    }
    try {
        WriteAs(door, *format);
    } catch (const FileError& failure) {
        if (TraceOn()) Trace(std::string("write-back failed: ") + failure.what());
        throw;
    }
    if (TraceOn()) Trace("write-back: " + door.state.dropFilePath + " written");
    return true;
}

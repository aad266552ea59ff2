#include "dropfiles/drop_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dropfiles/formats.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "text/text.h"

namespace {

struct DropFileFormat {
    const char* nameEnding;  // in capitals
    // 0: the path ends in nameEnding; n: nameEnding stands somewhere in the
    // path's last n characters (DORINFO1.DEF, DORINFOA.DEF, DORINFO.DEF).
    size_t withinLast;
    int16_t kind;  // DropKind
    DropFileRead (*read)(Door&);
    void (*write)(Door&);  // nullptr: never written back
};

// In the order the names are tried: the first row that matches is taken.
constexpr DropFileFormat kFormats[] = {
    {"PCBOARD.SYS", 0, PcboardSys, ReadPcboardSys, WritePcboardSys},
    {"USERS.SYS", 0, UsersSys, ReadUsersSys, WriteUsersSys},
    {"DOOR.SYS", 0, DoorSys, ReadDoorSys, WriteDoorSys},
    {"CALLINFO.BBS", 0, CallinfoBbs, ReadCallinfoBbs, WriteCallinfoBbs},
    {"CHAIN.TXT", 0, ChainTxt, ReadChainTxt, nullptr},
    {"DORINFO", 12, DorinfoDef, ReadDorinfoDef, WriteDorinfoDef},
    {"SFDOORS.DAT", 0, SfdoorsDat, ReadSfdoorsDat, WriteSfdoorsDat},
    {"USERINFO.DAT", 0, UserinfoDat, ReadUserinfoDatAfterDoorSys, WriteDoorSysBesideUserinfo},
    {"GTUSER.BBS", 0, GtuserBbs, ReadGtuserBbs, nullptr},
    {"DOOR32.SYS", 0, Door32Sys, ReadDoor32Sys, nullptr},
};

bool Names(const DropFileFormat& format, std::string_view path) {
    if (format.withinLast == 0) return path.ends_with(format.nameEnding);
    const size_t tail = std::min(format.withinLast, path.size());
    return path.substr(path.size() - tail).find(format.nameEnding) != std::string_view::npos;
}

const DropFileFormat* FormatOfKind(int16_t kind) {
    for (const DropFileFormat& format : kFormats)
        if (format.kind == kind) return &format;
    return nullptr;
}

const DropFileFormat* FormatNamedBy(std::string_view path) {
    for (const DropFileFormat& format : kFormats)
        if (Names(format, path)) return &format;
    return nullptr;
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
        line += ", comm type " + std::to_string(state.commType) + ", handle " +
                std::to_string(state.lineHandle);
    Trace(line);
}

DropFileRead ReadNamedFormat(Door& door) {
    const DropFileFormat* format = FormatNamedBy(ToUpper(door.state.dropFilePath));
    if (!format) return {DropFileRefusal::UnknownName, {}};
    return format->read(door);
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

std::string_view DropKindName(int16_t kind) {
    const DropFileFormat* format = FormatOfKind(kind);
    return format ? format->nameEnding : "";
}

bool WriteDropFile(Door& door) {
    const DropFileFormat* format = FormatOfKind(door.state.dropKind);
    if (!format) return false;
    if (!format->write) {
        if (TraceOn()) Trace("write-back: none, " + std::string(format->nameEnding) + " is read only");
        return true;
    }
    try {
        format->write(door);
    } catch (const FileError& failure) {
        if (TraceOn()) Trace(std::string("write-back failed: ") + failure.what());
        throw;
    }
    if (TraceOn()) Trace("write-back: " + door.state.dropFilePath + " written");
    return true;
}

#pragma once
// Shared harness of the text drop-file fuzzers: the bytes become the drop file
// in a scratch directory, the reader runs on a door over fakes, and a file it
// accepted is written back, read again and written again. Any crash, sanitizer
// report or trap is a finding; the door's own ways out are not.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "door/time_keeping.h"
#include "dropfiles/drop_file.h"
#include "dropfiles/formats.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace fuzz {

inline const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        // tmpfs where there is one: the writers sync every file.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/quillo-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        static std::string removeAtExit = pattern;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return pattern;
    }();
    return directory;
}

inline std::string PathOf(const std::string& name) {
    return ScratchDirectory() + "/" + name;
}

inline void Put(const std::string& name, std::string_view bytes) {
    std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Get(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline size_t CountLineEnds(const std::string& bytes) {
    size_t count = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++count;
    return count;
}

// A fresh door as start-up hands it to a reader, pointed at name in capitals.
struct FuzzDoor {
    explicit FuzzDoor(const std::string& name) {
        fake.state() = DoorState{};
        fake.clock.Set(10, 0, 0);
        fake.state().doorStartMinutes = 600;
        fake.state().dropFilePath = ScratchDirectory() + "/" + name;
    }
    FakeDoor fake;
    Door& door() { return fake.door; }
    DoorState& state() { return fake.state(); }
};

// Runs a step of the door; false when it ended the way the door ends on bad
// input (the short-file exit, a trapped fault, a file error).
template <typename Step>
bool Survives(Step step) {
    try {
        step();
        return true;
    } catch (const DoorExit&) {
    } catch (const DoorFault&) {
    } catch (const FileError&) {
    }
    return false;
}

// Runs a reader; true when it survived and accepted the file.
template <typename Reader>
bool Accepts(Reader reader) {
    bool accepted = false;
    return Survives([&] { accepted = reader().Accepted(); }) && accepted;
}

// After the reader, what start-up and a visit do before the exit writes back.
inline void AsStartUpAndVisit(FuzzDoor& run) {
    auto& state = run.state();
    state.localMode = state.connectSpeed == "LOCAL";
    UpdateTimeLeft(run.door());
    if (state.minutesLeft < 0) __builtin_trap();
}

// Reads name from bytes as the kind the name picks; when accepted, writes it back and checks that
// the written file has fewestLines..mostLines lines and is a fixed point of read + write.
inline void RoundTrip(const std::string& name, std::string_view bytes, size_t fewestLines,
                      size_t mostLines) {
    const auto read = [](Door& door) { return ReadDropFile(door); };
    const auto write = [](Door& door) { WriteDropFile(door); };
    Put(name, bytes);
    FuzzDoor first(name);
    if (!Accepts([&] { return read(first.door()); })) return;
    AsStartUpAndVisit(first);
    if (!Survives([&] { write(first.door()); })) __builtin_trap();
    const std::string once = Get(name);
    const size_t lines = CountLineEnds(once);
    if (lines < fewestLines || lines > mostLines) __builtin_trap();

    FuzzDoor second(name);
    if (!Accepts([&] { return read(second.door()); })) __builtin_trap();
    AsStartUpAndVisit(second);
    write(second.door());
    if (Get(name) != once) __builtin_trap();
}

}  // namespace fuzz

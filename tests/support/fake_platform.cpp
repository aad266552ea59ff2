#include "fake_platform.h"

#include <algorithm>

bool FakeSerialLine::Open(int16_t comPort, int16_t irq) {
    ++opens;
    lastComPort = comPort;
    lastIrq = irq;
    open = openSucceeds;
    return openSucceeds;
}

bool FakeSerialLine::OpenNamed(const std::string& name) {
    ++opens;
    namedOpens.push_back(name);
    open = std::find(namesThatOpen.begin(), namesThatOpen.end(), name) != namesThatOpen.end();
    return open;
}

uint8_t FakeSerialLine::ReadByte() {
    if (incoming.empty()) return 0;
    auto byte = static_cast<uint8_t>(incoming.front());
    incoming.pop_front();
    return byte;
}

bool FakeSerialLine::Send(std::string_view bytes) {
    if (!carrier) return false;
    if (stalled) {
        pending.append(bytes);
        return true;
    }
    sent.append(bytes);
    if (onSend) onSend(bytes);
    return true;
}

bool FakeSerialLine::SendPending() {
    if (!carrier) return false;
    if (stalled || pending.empty()) return true;
    const std::string taken = std::move(pending);
    pending.clear();
    return Send(taken);
}

std::string FakeKeyboard::ReadKey() {
    if (keys.empty()) return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
}

void FakeClock::Advance(int seconds) {
    advancedSeconds += seconds;
    milliseconds += 1000LL * seconds;
    int total = time.hours * 3600 + time.minutes * 60 + time.seconds + seconds;
    while (total >= 86400) {
        total -= 86400;
        ++date.day;  // good enough for tests crossing one midnight
    }
    time = {total / 3600, total / 60 % 60, total % 60};
}

void FakeClock::Set(int hours, int minutes, int seconds) {
    const long long before = time.hours * 3600 + time.minutes * 60 + time.seconds;
    const long long after = hours * 3600 + minutes * 60 + seconds;
    milliseconds += 1000 * (after - before);
    time = {hours, minutes, seconds};
}

unsigned FakeClock::Wait(const WaitSet& set) {
    ++waits;
    do {
        long long step = 1000;
        if (set.untilMilliseconds >= 0) step = std::min(step, set.untilMilliseconds - milliseconds);
        if (step <= 0) return 0;
        milliseconds += step;
        carriedMilliseconds += step;
        if (carriedMilliseconds >= 1000) {
            carriedMilliseconds -= 1000;
            milliseconds -= 1000;  // Advance counts the whole second again
            Advance(1);
        }
        if (afterWait) afterWait();
    } while (set.untilMilliseconds >= 0 && !(wakes && wakes()));
    return 0;
}

int FakeProcesses::RunCommand(const std::string& commandLine, int callerFd,
                              const ChildWatch& watch) {
    watches.push_back(watch);
    commands.push_back(commandLine);
    callerFds.push_back(callerFd);
    return result;
}

std::string FakeProcesses::GetEnv(const std::string& name) {
    for (auto& [key, value] : environment)
        if (key == name) return value;
    return "";
}

FakeDoor::FakeDoor() : platform{line, screen, mirror, keyboard, clock, processes}, door(platform) {
    clock.wakes = [this] {
        return !line.incoming.empty() || !keyboard.keys.empty() || !line.carrier ||
               (line.stalled == false && !line.pending.empty());
    };
    auto& s = door.state;
    s.ansiMode = true;
    s.colourMode = true;
    s.localDisplay = true;
    s.localMode = false;
    s.cursorRow = 1;
    s.cursorColumn = 1;
    s.lineEnd = "\r\n";
    s.connectSpeed = "38400";
    s.nodeNumber = 1;
    s.doorName = "Quillo!";
    s.doorVersion = " v1.50";
    s.doorNameUpper = "QUILLO!";
    s.inactivitySeconds = 240;
    s.minutesLeftAtStart = 60;
    s.doorStartMinutes = 600;
    s.logonMinutes = 600;
    s.comPort = 1;
    screen.SetWindow(1, 23);
    door.work.portOpen = true;
    door.work.listeningForCarrier = true;
}

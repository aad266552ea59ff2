#pragma once
// A pseudo-terminal pair for the tests of the line and the sysop's terminal.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct PseudoTerminal {
    explicit PseudoTerminal(int rows = 25, int columns = 80) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        char name[256];
        if (openpty(&master, &slave, name, nullptr, &size) == 0) slavePath = name;
    }
    ~PseudoTerminal() {
        CloseMaster();
        if (slave >= 0) close(slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void CloseMaster() {
        if (master >= 0) close(master);
        master = -1;
    }
    void Type(std::string_view bytes) const {
        [[maybe_unused]] ssize_t ignored = write(master, bytes.data(), bytes.size());
    }
    // The slave's local modes as the line discipline has them now.
    tcflag_t LocalModes() const {
        termios settings{};
        tcgetattr(slave, &settings);
        return settings.c_lflag;
    }
    // What the master reads until `marker` appears (marker included), or
    // everything read when it does not come within the time limit.
    std::string ReadUntil(std::string_view marker, int limitMilliseconds = 5000) const {
        std::string got;
        while (got.find(marker) == std::string::npos) {
            pollfd input{master, POLLIN, 0};
            if (poll(&input, 1, limitMilliseconds) <= 0) break;
            char chunk[4096];
            const ssize_t count = read(master, chunk, sizeof chunk);
            if (count <= 0) break;
            got.append(chunk, static_cast<size_t>(count));
        }
        return got;
    }

    int master = -1, slave = -1;
    std::string slavePath;
};

// A forked child that takes a terminal, holds it until released, then ends
// in a way that runs no destructor: what is given back then is the work of
// the exit hooks.
class ChildHoldingTerminal {
  public:
    // take runs in the child and says whether it took the terminal; end must
    // not return.
    ChildHoldingTerminal(const std::function<bool()>& take, const std::function<void()>& end) {
        if (pipe(toParent_) != 0 || pipe(toChild_) != 0) return;
        fflush(nullptr);  // or the child prints what the parent had buffered
        child_ = fork();
        if (child_ == 0) {
            const char took = take() ? 'y' : 'n';
            [[maybe_unused]] ssize_t ignored = write(toParent_[1], &took, 1);
            char go;
            ignored = read(toChild_[0], &go, 1);
            end();
            _exit(1);
        }
    }
    ~ChildHoldingTerminal() {
        for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
            if (fd >= 0) close(fd);
    }
    ChildHoldingTerminal(const ChildHoldingTerminal&) = delete;
    ChildHoldingTerminal& operator=(const ChildHoldingTerminal&) = delete;

    // 'y' or 'n' as the child said; 0 when it was not started or said nothing.
    char TookTerminal() const {
        char took = 0;
        if (child_ <= 0 || read(toParent_[0], &took, 1) != 1) return 0;
        return took;
    }
    // Lets the child end and waits for it; false when that failed.
    bool Release() const {
        if (child_ <= 0 || write(toChild_[1], "g", 1) != 1) return false;
        int status = 0;
        return waitpid(child_, &status, 0) == child_;
    }

  private:
    int toParent_[2] = {-1, -1}, toChild_[2] = {-1, -1};
    pid_t child_ = -1;
};

// Blocks until fd is readable (or hung up); false after the time limit.
inline bool WaitReadable(int fd, int limitMilliseconds = 5000) {
    pollfd input{fd, POLLIN, 0};
    return poll(&input, 1, limitMilliseconds) > 0;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

#include "platform/child_watch.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fstream>
#include <map>
#include <vector>

#include "platform/real_clock.h"
#include "platform/signals.h"

namespace {

constexpr long long kTermGraceMilliseconds = 3000;
// A line that was writable this recently is not watched for writability
// again: a busy transfer would wake the door at every write.
constexpr long long kWritableRecheckMilliseconds = 1000;
constexpr long long kNoPidfdPollMilliseconds = 100;

pid_t ParentOf(const std::string& statLine) {
    // pid (comm) state ppid ...: comm may hold blanks and parentheses.
    const size_t close = statLine.rfind(')');
    if (close == std::string::npos) return -1;
    char state = 0;
    int parent = -1;
    if (sscanf(statLine.c_str() + close + 1, " %c %d", &state, &parent) != 2) return -1;
    return parent;
}

std::map<pid_t, pid_t> ParentsOfAll() {
    std::map<pid_t, pid_t> parents;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return parents;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (std::getline(stat, line)) parents[pid] = ParentOf(line);
    }
    closedir(proc);
    return parents;
}

int OpenPidfd(pid_t child) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
    return -1;
#endif
}

// The child's status once it ended; -1 while it runs.
int Reaped(pid_t child, bool& ended) {
    int status = 0;
    const pid_t got = waitpid(child, &status, WNOHANG);
    ended = got == child || (got < 0 && errno == ECHILD);
    return got == child ? ExitStatus(status) : -1;
}

void SignalAll(pid_t child, const std::vector<pid_t>& descendants, int signal) {
    kill(child, signal);
    for (const pid_t pid : descendants) kill(pid, signal);
}

// SIGTERM to the child and everything it started, SIGKILL to what is left
// after the grace; the child is reaped.
int EndChild(RealClock& clock, pid_t child, int pidfd) {
    const std::vector<pid_t> descendants = DescendantsOf(child);
    SignalAll(child, descendants, SIGTERM);
    const long long killAt = clock.Milliseconds() + kTermGraceMilliseconds;
    bool ended = false;
    int status = Reaped(child, ended);
    while (!ended && clock.Milliseconds() < killAt) {
        // Without a pidfd (an old kernel) the child is looked at every 100 ms.
        const long long pidfdLess = clock.Milliseconds() + kNoPidfdPollMilliseconds;
        clock.Wait({.childFd = pidfd, .untilMilliseconds = pidfd >= 0 ? killAt : pidfdLess});
        status = Reaped(child, ended);
    }
    // Descendants that outlived the TERM (a sender cancelling to a full line).
    for (const pid_t pid : descendants) kill(pid, SIGKILL);
    if (!ended) {
        kill(child, SIGKILL);
        status = WaitForChild(child);
    }
    return status;
}

struct LineWatch {
    const ChildWatch& watch;
    long long lastWritable;

    bool WatchesWritable(long long now) const {
        return watch.lineWriteFd >= 0 && watch.stallMilliseconds >= 0 &&
               now >= lastWritable + kWritableRecheckMilliseconds;
    }
    long long StalledAt() const {
        return watch.stallMilliseconds < 0 ? LLONG_MAX : lastWritable + watch.stallMilliseconds;
    }
};

}  // namespace

std::vector<pid_t> DescendantsOf(pid_t pid) {
    const std::map<pid_t, pid_t> parents = ParentsOfAll();
    std::vector<pid_t> found{pid};
    for (size_t next = 0; next < found.size(); ++next)
        for (const auto& [candidate, parent] : parents)
            if (parent == found[next]) found.push_back(candidate);
    found.erase(found.begin());
    return found;
}

int ExitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int WaitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return ExitStatus(status);
}

int WatchChild(pid_t child, const ChildWatch& watch, ChildEnd& end) {
    end = ChildEnd::Exited;
    RealClock clock;
    const int pidfd = OpenPidfd(child);
    const long long start = clock.Milliseconds();
    const long long timeUpAt =
        watch.timeLeftMilliseconds < 0 ? LLONG_MAX : start + watch.timeLeftMilliseconds;
    LineWatch line{watch, start};
    for (;;) {
        bool ended = false;
        const int status = Reaped(child, ended);
        if (ended) {
            if (pidfd >= 0) close(pidfd);
            return status;
        }
        const long long now = clock.Milliseconds();
        const bool watchWritable = line.WatchesWritable(now);
        long long wakeAt = std::min(timeUpAt, line.StalledAt());
        if (!watchWritable && watch.stallMilliseconds >= 0)
            wakeAt = std::min(wakeAt, line.lastWritable + kWritableRecheckMilliseconds);
        if (pidfd < 0) wakeAt = std::min(wakeAt, now + kNoPidfdPollMilliseconds);
        const unsigned ready = clock.Wait({.writeFd = watchWritable ? watch.lineWriteFd : -1,
                                           .childFd = pidfd,
                                           .hangUpFd = watch.lineReadFd,
                                           .untilMilliseconds = wakeAt == LLONG_MAX ? -1 : wakeAt});
        const long long after = clock.Milliseconds();
        if (ready & kLineWritable) line.lastWritable = after;
        if ((ready & kFarEndGone) || HangupSignalled() || after >= line.StalledAt())
            end = ChildEnd::CallerGone;
        else if (after >= timeUpAt)
            end = ChildEnd::TimeUp;
        else
            continue;
        const int endedStatus = EndChild(clock, child, pidfd);
        if (pidfd >= 0) close(pidfd);
        return endedStatus;
    }
}

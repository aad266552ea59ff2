/*
 * Starts the sysop's shell and other child programs with fork and exec, and waits for them.
 * RunCommand and RunShell ask Console() where the sysop is, choose the child's descriptors from
 * that, and pass both to Spawn. Spawn gives up the terminal, lets Start fork and wait under the
 * watch, then takes the terminal back. How a watched child ended is written to lastEnd_, which
 * LastChildEnd() reads afterwards.
 */
#include "platform/posix_processes.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/child_watch.h"
#include "platform/signals.h"
#include "platform/trace.h"
#include "text/text.h"

namespace {

// Descriptors a child gets as 0, 1 and 2; -1 keeps the door's own.
struct ChildStreams {
    int in = -1, out = -1, err = -1;
    bool ownSession = false;  // the child leads a session on `in` (the sysop's console)
};

struct ChildProgram {
    std::vector<std::string> argv;
    std::string path;  // PATH for the child; "" keeps the door's
};

[[noreturn]] void ExecChild(const ChildProgram& program, const ChildStreams& streams,
                            int failurePipe) {
    // Ignored signals stay ignored across exec, and Start ignores the interrupts before it forks.
    RestoreDefaultSignalsForChild();
    // Only a session leader without a controlling terminal can acquire one, so setsid() must
    // succeed first.
    if (streams.ownSession && setsid() >= 0) ioctl(streams.in, TIOCSCTTY, 0);
    const int targets[3] = {streams.in, streams.out, streams.err};
    // dup2 clears close-on-exec on the copy, so a descriptor opened with O_CLOEXEC still reaches
    // the program as 0, 1 or 2.
    for (int stream = 0; stream < 3; ++stream)
        if (targets[stream] >= 0 && targets[stream] != stream) dup2(targets[stream], stream);
    if (!program.path.empty()) setenv("PATH", program.path.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : program.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Saved at once, since write() may change errno. _exit then skips the exit handlers and stdio
    // buffers copied from the parent.
    const int error = errno;
    [[maybe_unused]] ssize_t ignored = write(failurePipe, &error, sizeof error);
    _exit(127);
}

// Runs the program and waits, the watch kept meanwhile; -1 when it could not
// be started.
int Start(const ChildProgram& program, const ChildStreams& streams, const ChildWatch& watch,
          ChildEnd& end) {
    int failurePipe[2];
    // A successful exec closes the child's write end, so the parent reads 0 bytes; a failed one
    // sends its errno, so it reads more than 0.
    if (pipe2(failurePipe, O_CLOEXEC) != 0) return -1;
    InterruptsIgnored interruptsIgnored;
    const pid_t child = fork();
    if (child == 0) ExecChild(program, streams, failurePipe[1]);
    // While the parent held this end open, the read below would never see end of file after a
    // successful exec.
    close(failurePipe[1]);
    if (child < 0) {
        close(failurePipe[0]);
        return -1;
    }
    int execError = 0;
    ssize_t got;
    do {
        got = read(failurePipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(failurePipe[0]);
    if (got > 0) {
        // The child that could not exec is still reaped, so no zombie stays behind.
        WaitForChild(child);
        return -1;
    }
    return WatchChild(child, watch, end);
}

// A blocking view of a descriptor for as long as a child uses it: the door's
// own non-blocking mode is shared with the child and would confuse it.
class BlockingWhileChildRuns {
  public:
    // With fd -1 the flags are -1 too, and both constructor and destructor do nothing.
    explicit BlockingWhileChildRuns(int fd) : fd_(fd), flags_(fd >= 0 ? fcntl(fd, F_GETFL) : -1) {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_ & ~O_NONBLOCK);
    }
    ~BlockingWhileChildRuns() {
        if (flags_ >= 0 && (flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_);
    }
    BlockingWhileChildRuns(const BlockingWhileChildRuns&) = delete;
    BlockingWhileChildRuns& operator=(const BlockingWhileChildRuns&) = delete;

  private:
    int fd_, flags_;
};

// As a sysop would paste it into a shell: a word with anything else quoted.
constexpr const char* kPlainShellCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+./:=@%,";

std::string CommandText(const ChildProgram& program) {
    std::string text;
    for (const std::string& word : program.argv) {
        if (!text.empty()) text += ' ';
        // An empty word is quoted as well, or it would vanish from the text. In /bin/sh -c "ls -l"
        // only the last word needs quoting, for its space.
        const bool plain =
            !word.empty() && word.find_first_not_of(kPlainShellCharacters) == std::string::npos;
        text += plain ? word : ShellQuote(word);
    }
    return text;
}

// Starts the program with the sysop's terminal handed over, and takes it back.
int Spawn(const ChildProgram& program, const ChildStreams& streams, const ChildWatch& watch,
          ChildEnd& end, const std::function<void()>& release,
          const std::function<void()>& retake) {
    if (release) release();
    if (TraceOn()) Trace("child: " + CommandText(program) + ": started");
    const int status = Start(program, streams, watch, end);
    // Also reached when the program did not start, as Start reports that by returning -1.
    if (retake) retake();
    if (TraceOn())
        Trace("child: " + CommandText(program) + ": " +
              (status < 0 ? std::string("not started") : "exit status " + std::to_string(status)));
    return status;
}

class NullDevice {
  public:
    NullDevice() : fd_(open("/dev/null", O_RDWR | O_CLOEXEC)) {}
    ~NullDevice() {
        if (fd_ >= 0) close(fd_);
    }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// "/opt/bbs/door" gives "/opt/bbs", "/door" gives "/", and a bare "door" gives ".".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string LibexecDir() {
    char buffer[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length. On
    // failure it is empty and the directory becomes ".".
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string executable =
        length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
    const std::string directory = DirectoryOf(executable);
    if (IsDirectory(directory + "/libexec")) return directory + "/libexec";
    return directory + "/../libexec/quillo";
}

std::string ChildPath() {
    const char* inherited = std::getenv("PATH");
    return LibexecDir() + ":" + (inherited ? inherited : "/usr/bin:/bin");
}

int PosixProcesses::RunCommand(const std::string& commandLine, int callerFd,
                               const ChildWatch& watch) {
    const SysopConsole console = Console();
    const NullDevice null;
    ChildStreams streams;
    // callerFd 7 gives the child 7 as stdin and stdout; 0 leaves both at -1, so the door's own are
    // inherited.
    if (callerFd >= 0 && callerFd != STDIN_FILENO) streams.in = streams.out = callerFd;
    if (console.streamsAreCallers) {
        const int sysop = console.fd >= 0 ? console.fd : null.fd();
        if (callerFd < 0) streams.in = streams.out = sysop;
        // Set even when the child has the caller's line, so its error messages stay off that line.
        streams.err = sysop;
    } else if (console.fd >= 0) {
        streams.err = console.fd;
    }
    ChildProgram program{{"/bin/sh", "-c", commandLine}, ChildPath()};

    // Lives until Spawn has returned, so the door's non-blocking mode comes back only after the
    // wait.
    const BlockingWhileChildRuns blocking(callerFd);
    return Spawn(program, streams, watch, lastEnd_, release_, retake_);
}

int PosixProcesses::RunShell() {
    const SysopConsole console = Console();
    ChildStreams streams;
    if (console.fd >= 0) {
        streams.in = streams.out = streams.err = console.fd;
        // The shell needs the console as its controlling terminal for job control and Ctrl-C.
        streams.ownSession = true;
    } else if (console.streamsAreCallers) {
        return -1;  // the only terminal is the caller's
    }
    const char* shell = std::getenv("SHELL");
    // An empty SHELL counts as unset. The empty path leaves the shell the door's PATH, without the
    // wrappers.
    ChildProgram program{{shell != nullptr && *shell != '\0' ? shell : "/bin/sh"}, ""};
    return Spawn(program, streams, {}, lastEnd_, release_, retake_);
}

std::string EnvironmentValue(const std::string& name) {
    // getenv returns null for an unset name, which must not be made into a std::string; unset and
    // empty look alike to the caller.
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

std::string PosixProcesses::GetEnv(const std::string& name) {
    return EnvironmentValue(name);
}

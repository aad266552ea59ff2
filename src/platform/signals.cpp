#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t hangupFlag = 0;
int wakePipe[2] = {-1, -1};
bool installed = false;

constexpr int kHangupSignals[] = {SIGHUP, SIGTERM, SIGINT};

void OnHangupSignal(int) {
    const int savedErrno = errno;
    hangupFlag = 1;
    if (wakePipe[1] >= 0) {
        const char byte = 'h';
        [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
    if (installed) return;
    installed = true;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnHangupSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking write to a stalled line must return on SIGHUP.
    action.sa_flags = 0;
    for (int signalNumber : kHangupSignals) sigaction(signalNumber, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool HangupSignalled() {
    return hangupFlag != 0;
}

int SignalWakeFd() {
    return wakePipe[0];
}

void ResetHangupSignal() {
    hangupFlag = 0;
    if (wakePipe[0] < 0) return;
    char buffer[64];
    while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

void RestoreDefaultSignalsForChild() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signalNumber : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH})
        sigaction(signalNumber, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

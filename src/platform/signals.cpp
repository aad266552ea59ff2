/*
 * Turns hang-up signals into a flag and a byte in a pipe, so that a loop can test the one or poll
 * the other. The pipe is made before the handlers that write to it are set. A reset clears both,
 * flag first.
 */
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
    // write can change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    hangupFlag = 1;
    if (wakePipe[1] >= 0) {
        const char byte = 'h';
        [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

// No SA_RESTART: a blocking write to a stalled line must return on SIGHUP.
void SetDisposition(int signalNumber, void (*handler)(int), struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, previous);
}

}  // namespace

void InstallSignalHandlers() {
    if (installed) return;
    installed = true;
    // Non-blocking, so that a full pipe cannot stall the handler and the drain in
    // ResetHangupSignal ends once it is empty. Without a pipe the flag still works.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int signalNumber : kHangupSignals) SetDisposition(signalNumber, OnHangupSignal);
    SetDisposition(SIGPIPE, SIG_IGN);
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
    // An ignored SIGPIPE and the signal mask would both outlast exec.
    for (int signalNumber : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH})
        SetDisposition(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

InterruptsIgnored::InterruptsIgnored() {
    SetDisposition(SIGINT, SIG_IGN, &savedInterrupt_);
    SetDisposition(SIGQUIT, SIG_IGN, &savedQuit_);
}

InterruptsIgnored::~InterruptsIgnored() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
}

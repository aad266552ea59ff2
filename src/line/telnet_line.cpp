#include "line/telnet_line.h"

#include <fcntl.h>
#include <libtelnet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/trace.h"
#include "text/text.h"

namespace {

constexpr size_t kRelayChunk = 4096;
constexpr size_t kMostHeldForChild = 64 * 1024;
// The program's bytes the caller's line may hold before the relay stops
// reading them: a stalled caller stalls the program, not the door's memory.
constexpr size_t kMostHeldForCaller = 64 * 1024;
constexpr int kRelayPollMilliseconds = 250;
// Keys the door may be handed back to back: a practised caller types a few
// ahead of a menu; thousands are a paste or a flood the door cannot keep up with.
constexpr size_t kMostKeysInRun = 4096;
// A few keys: what a read may bring to end a flood, and how many of a run come
// straight from the line below without telnet.
constexpr size_t kFewKeys = 16;
// The most of the caller's bytes held at once: a flood is read in pieces.
constexpr size_t kMostBytesPerRead = 64 * 1024;

const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

std::string OptionName(unsigned char option) {
    switch (option) {
        case TELNET_TELOPT_BINARY:
            return "BINARY";
        case TELNET_TELOPT_ECHO:
            return "ECHO";
        case TELNET_TELOPT_SGA:
            return "SGA";
        case TELNET_TELOPT_STATUS:
            return "STATUS";
        case TELNET_TELOPT_TM:
            return "TIMING-MARK";
        case TELNET_TELOPT_TTYPE:
            return "TTYPE";
        case TELNET_TELOPT_NAWS:
            return "NAWS";
        case TELNET_TELOPT_TSPEED:
            return "TSPEED";
        case TELNET_TELOPT_LFLOW:
            return "LFLOW";
        case TELNET_TELOPT_LINEMODE:
            return "LINEMODE";
        case TELNET_TELOPT_XDISPLOC:
            return "XDISPLOC";
        case TELNET_TELOPT_NEW_ENVIRON:
            return "NEW-ENVIRON";
        case TELNET_TELOPT_COMPRESS2:
            return "COMPRESS2";
        default:
            return "option " + std::to_string(option);
    }
}

std::string VerbName(unsigned char verb) {
    switch (verb) {
        case TELNET_WILL:
            return "WILL";
        case TELNET_WONT:
            return "WONT";
        case TELNET_DO:
            return "DO";
        default:
            return "DONT";
    }
}

// libtelnet sends each negotiation as its own three bytes.
void TraceSent(std::string_view bytes) {
    const auto byte = [bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (bytes.size() == 3 && byte(0) == TELNET_IAC && byte(1) >= TELNET_WILL)
        Trace("telnet: sent " + VerbName(byte(1)) + " " + OptionName(byte(2)));
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

bool TelnetWanted(std::string_view setting, bool lineIsSocket) {
    if (EqualsNoCase(setting, "on")) return true;
    if (EqualsNoCase(setting, "off")) return false;
    return lineIsSocket;
}

bool IsTelnetSetting(std::string_view setting) {
    return setting.empty() || EqualsNoCase(setting, "on") || EqualsNoCase(setting, "off");
}

TelnetLine::TelnetLine(SerialLine& inner, std::function<bool()> wanted)
    : ForwardingLine(inner), wanted_(std::move(wanted)) {}

TelnetLine::~TelnetLine() {
    TakeBackFromChild();
    Stop();
}

void TelnetLine::Handler(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetLine*>(self)->OnEvent(*event);
}

void TelnetLine::OnEvent(const telnet_event_t& event) {
    if (event.type == TELNET_EV_DATA) {
        TakeData({event.data.buffer, event.data.size});
    } else if (event.type == TELNET_EV_SEND) {
        outgoing_.append(event.data.buffer, event.data.size);
        if (TraceOn()) TraceSent({event.data.buffer, event.data.size});
    } else if ((event.type == TELNET_EV_DO || event.type == TELNET_EV_DONT) &&
               event.neg.telopt == TELNET_TELOPT_BINARY) {
        binaryOut_ = event.type == TELNET_EV_DO;
    } else if (TraceOn() && (event.type == TELNET_EV_ERROR || event.type == TELNET_EV_WARNING)) {
        Trace(std::string("telnet: ") + event.error.msg);
    }
    // Commands, other negotiations (answered already), subnegotiations: nothing for the door.
}

void TelnetLine::TakeData(std::string_view data) {
    if (relaying_) {
        toChild_.append(data);
        return;
    }
    for (const char byte : data) {
        const bool lineEndTail = afterCr_ && (byte == '\n' || byte == '\0');
        afterCr_ = byte == '\r';
        if (!lineEndTail) KeepKey(byte);
    }
}

// Kept until the read is over, which decides whether they are keys.
void TelnetLine::KeepKey(char key) {
    ++keysThisRead_;
    const bool room = judgingFlood_ ? keysThisRead_ <= kFewKeys : keysInRun_ < kMostKeysInRun;
    if (room) {
        decoded_ += key;
        ++keysInRun_;
    } else {
        flooding_ = true;
    }
}

// A read that takes the run past its bound is a flood, none of it keys; so is
// every read of more than a few keys after it. A read of a few is the caller
// typing again.
void TelnetLine::EndRead(size_t held) {
    if (judgingFlood_ && keysThisRead_ > 0 && keysThisRead_ <= kFewKeys) flooding_ = false;
    if (flooding_) {
        keysInRun_ -= decoded_.size() - held;
        decoded_.resize(held);
    }
    judgingFlood_ = false;
}

// libtelnet hands out the bytes between two IACs one at a time; they leave in
// one write (a page of 0xFF would otherwise be a write for every byte).
bool TelnetLine::SendOutgoing() {
    if (!outgoing_.empty() && !inner_.Send(outgoing_)) sendFailed_ = true;
    outgoing_.clear();
    return !sendFailed_;
}

bool TelnetLine::Started(bool opened) {
    Stop();
    if (!opened || !wanted_ || !wanted_()) return opened;
    telnet_ = telnet_init(kOptions, &TelnetLine::Handler, 0, this);
    if (telnet_ == nullptr) return opened;
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    SendOutgoing();
    return opened;
}

void TelnetLine::Stop() {
    if (telnet_ != nullptr) telnet_free(telnet_);
    telnet_ = nullptr;
    decoded_.clear();
    decodedPosition_ = 0;
    afterCr_ = false;
    subnegotiations_.Reset();
    heardIac_ = heardVerb_ = 0;
    keysInRun_ = 0;
    flooding_ = judgingFlood_ = false;
    keysThisRead_ = 0;
    sendFailed_ = false;
    binaryOut_ = false;
    outgoing_.clear();
}

bool TelnetLine::Open(int16_t comPort, int16_t irq) {
    return Started(inner_.Open(comPort, irq));
}

bool TelnetLine::OpenNamed(const std::string& name) {
    return Started(inner_.OpenNamed(name));
}

void TelnetLine::Close() {
    Stop();
    inner_.Close();
}

// Everything the line below has now, in pieces: a flood is never held whole.
void TelnetLine::Receive() {
    for (;;) {
        const std::string raw = ReadWaitingBytes(inner_, kMostBytesPerRead);
        if (raw.empty()) return;
        if (relaying_)
            Parse(raw);
        else
            ReadKeys(raw);
        if (raw.size() < kMostBytesPerRead) return;  // the line ran dry
    }
}

// One read of keys for the door, under the type-ahead bound.
void TelnetLine::ReadKeys(std::string_view raw) {
    if (decodedPosition_ == decoded_.size()) {
        decoded_.clear();
        decodedPosition_ = 0;
    }
    const size_t held = decoded_.size();
    judgingFlood_ = flooding_;
    keysThisRead_ = 0;
    if (telnet_ == nullptr)
        for (const char key : raw) KeepKey(key);
    else
        Parse(raw);
    EndRead(held);
}

void TelnetLine::Parse(std::string_view raw) {
    subnegotiations_.Pass(raw, [this](std::string_view piece) {
        if (TraceOn()) TraceHeard(piece);
        telnet_recv(telnet_, piece.data(), piece.size());
    });
    SendOutgoing();  // answers to the peer's negotiations
}

// Every WILL, WONT, DO and DONT of the caller's, answer or request alike.
void TelnetLine::TraceHeard(std::string_view piece) {
    for (const char byte : piece) {
        const auto value = static_cast<unsigned char>(byte);
        if (heardVerb_ != 0) {
            Trace("telnet: caller " + VerbName(heardVerb_) + " " + OptionName(value));
            heardIac_ = heardVerb_ = 0;
        } else if (heardIac_ != 0) {
            heardIac_ = 0;
            if (value >= TELNET_WILL && value <= TELNET_DONT) heardVerb_ = value;
        } else if (value == TELNET_IAC) {
            heardIac_ = value;
        }
    }
}

// The caller's data goes; the protocol in it is still heard, or a command cut in
// two would swallow the next keys and a negotiation would go unanswered.
void TelnetLine::FlushInput() {
    if (telnet_ == nullptr)
        inner_.FlushInput();
    else
        Receive();
    decoded_.clear();
    decodedPosition_ = 0;
    keysInRun_ = 0;
}

// Without telnet the first few keys of a run come straight from the line
// below: no copy, and not a system call more than it needs. Past them the door
// is not keeping up, and the line is read as with telnet, a flood seen whole.
bool TelnetLine::PassesThrough() const {
    return telnet_ == nullptr && !flooding_ && keysInRun_ < kFewKeys;
}

bool TelnetLine::ByteWaiting() {
    if (decodedPosition_ < decoded_.size()) return true;
    if (PassesThrough()) {
        if (inner_.ByteWaiting()) return true;
    } else {
        Receive();
        if (decodedPosition_ < decoded_.size()) return true;
    }
    keysInRun_ = 0;  // found empty: the next key starts a new run
    return false;
}

uint8_t TelnetLine::ReadByte() {
    if (!ByteWaiting()) return 0;
    if (decodedPosition_ < decoded_.size())
        return static_cast<uint8_t>(decoded_[decodedPosition_++]);
    ++keysInRun_;
    return inner_.ReadByte();
}

// Until the caller takes binary mode, a receiver keeping the telnet rule takes
// CR and the byte after it as one line end: a CR not followed by LF goes as CR NUL.
void TelnetLine::SendData(std::string_view bytes) {
    size_t start = 0;
    for (size_t i = 0; i < bytes.size() && !binaryOut_; ++i) {
        if (bytes[i] != '\r' || (i + 1 < bytes.size() && bytes[i + 1] == '\n')) continue;
        telnet_send(telnet_, bytes.data() + start, i + 1 - start);
        telnet_send(telnet_, "", 1);
        start = i + 1;
    }
    telnet_send(telnet_, bytes.data() + start, bytes.size() - start);
}

bool TelnetLine::Send(std::string_view bytes) {
    if (telnet_ == nullptr) return inner_.Send(bytes);
    if (!Carrier()) return false;
    SendData(bytes);
    return SendOutgoing();
}

int TelnetLine::HandToChild() {
    if (telnet_ == nullptr || relaying_) return inner_.HandToChild();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return inner_.HandToChild();
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        close(pair[0]);
        close(pair[1]);
        return inner_.HandToChild();
    }
    relayEnd_ = pair[0];
    childEnd_ = pair[1];
    fcntl(relayEnd_, F_SETFL, O_NONBLOCK);
    relaying_ = true;
    toChild_.clear();
    // The relay must not take the door's signals: they wake the door's own waits.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    relay_ = std::thread([this] { Relay(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return childEnd_;
}

void TelnetLine::TakeBackFromChild() {
    if (!relaying_) {
        inner_.TakeBackFromChild();
        return;
    }
    [[maybe_unused]] ssize_t ignored = write(stopPipe_[1], "x", 1);
    relay_.join();
    // Caller bytes the program never read (a receiver's last header) are the door's.
    std::string unread = toChild_;
    fcntl(childEnd_, F_SETFL, O_NONBLOCK);
    char chunk[kRelayChunk];
    ssize_t count;
    while ((count = read(childEnd_, chunk, sizeof chunk)) > 0)
        unread.append(chunk, static_cast<size_t>(count));
    relaying_ = false;
    toChild_.clear();
    TakeData(unread);
    CloseIfOpen(childEnd_);
    CloseIfOpen(relayEnd_);
    CloseIfOpen(stopPipe_[0]);
    CloseIfOpen(stopPipe_[1]);
}

// Until told to stop: caller -> telnet decoding -> program, program -> telnet
// escaping -> caller. At the stop, what the program wrote last still goes out.
void TelnetLine::Relay() {
    bool callerOpen = true;
    for (;;) {
        // The caller waits while the program has not taken what came before.
        const bool takeFromCaller = callerOpen && toChild_.size() < kMostHeldForChild;
        inner_.SendPending();
        const bool callerFull = inner_.PendingBytes() >= kMostHeldForCaller;
        const short childEvents =
            static_cast<short>((callerFull ? 0 : POLLIN) | (toChild_.empty() ? 0 : POLLOUT));
        pollfd fds[4] = {{takeFromCaller ? inner_.Fd() : -1, POLLIN, 0},
                         {relayEnd_, childEvents, 0},
                         {stopPipe_[0], POLLIN, 0},
                         {inner_.PendingBytes() > 0 ? inner_.WriteFd() : -1, POLLOUT, 0}};
        if (takeFromCaller && inner_.ByteWaiting())
            fds[0].revents = POLLIN;
        else
            poll(fds, 4, kRelayPollMilliseconds);
        if ((fds[1].revents & ~POLLOUT) != 0 && !RelayToCaller(false)) break;
        if (fds[0].revents != 0) {
            Receive();
            if (!inner_.Carrier()) {
                callerOpen = false;
                inner_.DropPending();  // the program's output is taken and dropped from here on
                shutdown(relayEnd_, SHUT_WR);  // the program sees the caller gone
            }
        }
        if (!WriteToChild()) break;
        if (fds[2].revents != 0) {
            RelayToCaller(true);
            return;
        }
    }
    // The program closed its end: wait for the stop.
    pollfd stop{stopPipe_[0], POLLIN, 0};
    while (poll(&stop, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes what is decoded for the program as far as it takes it; false when
// its end is closed.
bool TelnetLine::WriteToChild() {
    while (!toChild_.empty()) {
        const ssize_t count = write(relayEnd_, toChild_.data(), toChild_.size());
        if (count > 0)
            toChild_.erase(0, static_cast<size_t>(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return count < 0 && errno == EAGAIN;
    }
    return true;
}

// What the program wrote, escaped, to the caller, as far as the caller's line
// holds it (everything at the stop); false when its end is closed.
bool TelnetLine::RelayToCaller(bool everything) {
    char chunk[kRelayChunk];
    for (;;) {
        if (!everything && inner_.PendingBytes() >= kMostHeldForCaller) return true;
        const ssize_t count = read(relayEnd_, chunk, sizeof chunk);
        if (count > 0) {
            if (inner_.Carrier()) SendData({chunk, static_cast<size_t>(count)});
            SendOutgoing();
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        return count < 0 && errno == EAGAIN;
    }
}

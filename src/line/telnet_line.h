#pragma once
// Telnet at the edge of the caller's line, over any other line. Whether a line
// carries telnet is asked at every open (QUILLO_TELNET, else: a socket does);
// without it the caller's bytes pass as they came.
//
// With telnet: commands and subnegotiations leave the input (IAC IAC is one
// 0xFF, CR LF and CR NUL are one CR; a subnegotiation of any length is
// protocol up to its IAC SE), every 0xFF sent is doubled, and the options the
// peer raises are answered by libtelnet's RFC 1143 state machine: the door
// does ECHO and SUPPRESS-GO-AHEAD, takes BINARY, refuses the rest. At open it
// offers ECHO and SGA, which puts a telnet client in character mode before
// the first key, and binary mode both ways; while the caller has not taken
// binary mode for what the door sends, a CR not followed by LF goes out as
// CR NUL (the caller's telnet drops the NUL), so every byte of a download
// still arrives.
//
// Type-ahead is bounded, with telnet or without: once the door has been
// handed 4 KB of keys back to back, the line never found empty, it is not
// keeping up with a paste or a flood. What comes then is read and dropped,
// until a read brings only a few keys: the caller typing again.
//
// A transfer program gets one end of a socket pair; a thread relays between it
// and the caller through the same telnet state (escaping only: the program's
// CR bytes are data) until the line is taken back.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "line/forwarding_line.h"
#include "line/subnegotiation_filter.h"

struct telnet_t;
union telnet_event_t;

// QUILLO_TELNET: "on" or "off" (any case); anything else leaves it to the line.
bool TelnetWanted(std::string_view setting, bool lineIsSocket);
// Unset, "on" or "off".
bool IsTelnetSetting(std::string_view setting);

class TelnetLine : public ForwardingLine {
  public:
    TelnetLine(SerialLine& inner, std::function<bool()> wanted);
    ~TelnetLine() override;
    TelnetLine(const TelnetLine&) = delete;
    TelnetLine& operator=(const TelnetLine&) = delete;

    bool Open(int16_t comPort, int16_t irq) override;
    bool OpenNamed(const std::string& name) override;
    void Close() override;
    void FlushInput() override;
    bool ByteWaiting() override;
    uint8_t ReadByte() override;
    bool Send(std::string_view bytes) override;
    int HandToChild() override;
    void TakeBackFromChild() override;

    bool TelnetOn() const { return telnet_ != nullptr; }
    bool CallerTookBinary() const { return binaryOut_; }

  private:
    bool Started(bool opened);
    void Stop();
    void Receive();
    void OnEvent(const telnet_event_t& event);
    void TakeData(std::string_view data);
    void ReadKeys(std::string_view raw);
    void Parse(std::string_view raw);
    void KeepKey(char key);
    void EndRead(size_t held);
    bool PassesThrough() const;
    bool SendOutgoing();
    void SendData(std::string_view bytes);
    void Relay();
    bool RelayToCaller(bool everything);
    bool WriteToChild();

    static void Handler(telnet_t* telnet, telnet_event_t* event, void* self);

    std::function<bool()> wanted_;
    telnet_t* telnet_ = nullptr;
    std::string decoded_;  // caller bytes for the door, telnet removed
    size_t decodedPosition_ = 0;
    bool afterCr_ = false;  // the last byte for the door was a CR

    // The input's bounds
    SubnegotiationFilter subnegotiations_;  // left out before libtelnet sees them
    // The caller's negotiations as they arrive, for the trace: 0, or the IAC
    // and the verb seen of one so far (a read may end inside it).
    unsigned char heardIac_ = 0, heardVerb_ = 0;
    void TraceHeard(std::string_view piece);
    size_t keysInRun_ = 0;       // handed to the door or held since the line was found empty
    bool flooding_ = false;      // keys are dropped until a read brings only a few
    bool judgingFlood_ = false;  // the read under way decides whether the flood goes on
    size_t keysThisRead_ = 0;

    std::string outgoing_;  // what libtelnet has formed for the caller
    bool sendFailed_ = false;
    bool binaryOut_ = false;  // the caller agreed to binary mode for what the door sends

    // While a child has the line
    bool relaying_ = false;
    std::string toChild_;  // decoded caller bytes not yet written to the child
    int childEnd_ = -1, relayEnd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread relay_;
};

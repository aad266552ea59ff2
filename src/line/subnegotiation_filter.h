#pragma once
// A telnet byte stream without its subnegotiations, for the parser. The door
// takes no option that subnegotiates, so none of them means anything to it,
// and a peer could otherwise make libtelnet hold one up to 16 KB (and hand
// the rest out as data), or start inflating every byte that follows with
// IAC SB COMPRESS2 IAC SE. Left out here, a subnegotiation of any length is
// protocol until its IAC SE, never keys; the rest of the stream passes as it
// came, in as few pieces as the left-out parts allow.

#include <functional>
#include <string_view>

class SubnegotiationFilter {
  public:
    // Hands `take` the pieces of bytes that are not subnegotiation, in order;
    // the state carries over to the next call.
    void Pass(std::string_view bytes, const std::function<void(std::string_view)>& take);
    void Reset() { state_ = State::Data; }

  private:
    // Where the stream is, as a telnet parser sees it. An IAC is held back
    // until the byte after it shows whether a subnegotiation begins.
    enum class State { Data, Command, Option, SubOption, Sub, SubCommand };

    State state_ = State::Data;
};

#pragma once
// The sysop's keyboard. Keys come as the door's key texts: "" when none, one
// character for an ordinary key, NUL + scan code for an extended key.

#include <string>

#include "terminal/key_texts.h"

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual std::string ReadKey() = 0;  // never waits
    virtual int Fd() const = 0;         // -1 when there is no keyboard
};

#pragma once
// Keys as the terminal library reports them, turned into the door's key texts
// (key_texts.h). A pure function over one batch of keys, so that truncated
// and malformed input can be tried without a terminal.

#include <string>
#include <vector>

// One result of wget_wch(): a character, or a KEY_ code when isKeyCode.
struct TerminalKey {
    int value = 0;
    bool isKeyCode = false;
};

// Keys the door does not know are dropped. Alt arrives as ESC + letter; an
// ESC that nothing follows in the batch is the ESC key itself.
std::vector<std::string> DecodeKeys(const std::vector<TerminalKey>& keys);

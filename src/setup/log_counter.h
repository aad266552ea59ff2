#pragma once
// How many lines of a log contain each of a set of texts, both compared in
// capitals (a-z only), found in one pass over the log however many texts
// there are. A text given twice gets the same count twice; an empty text is
// contained in every line that is not empty.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/scan_path.h"

// The counting fed block by block, so a large log is never held whole. A
// path the CPU cannot run falls back to the plain one.
class LineTextCounter {
  public:
    explicit LineTextCounter(const std::vector<std::string>& texts, ScanPath path = BestScanPath());
    ~LineTextCounter();
    void Feed(std::string_view block);
    std::vector<int64_t> Counts() const;  // one per text, in the order given

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::vector<int64_t> CountLinesContaining(std::string_view log,
                                          const std::vector<std::string>& texts,
                                          ScanPath path = BestScanPath());

#pragma once
// The files a run's options ask the program to write, checked together
// before anything is played: a report, capture or balance page that could
// not be written is said at once, not after minutes of play, and nothing
// that is not a regular file is ever replaced.

#include <string>
#include <vector>

#include "app/options.h"

namespace pf {

struct OutputPath {
  std::string option;  // the option that names it ("--report")
  std::string path;
};

// Every output the options name; --balance adds its chart beside its page.
std::vector<OutputPath> OutputPaths(const AppOptions& options);

// Empty when every output may be written; otherwise the first one that
// cannot, with the option that names it and why.
std::string OutputPathsTrouble(const AppOptions& options);

}  // namespace pf

#pragma once
// The application's per-user data folder: saves, analytics, haptics log and
// "Screenshots/". Paths are plain strings without a trailing separator.

#include <string>

namespace pf {

// $XDG_DATA_HOME/pearlfall when XDG_DATA_HOME is an absolute path, otherwise
// ~/.local/share/pearlfall (the home folder from $HOME, else the password
// database); "pearlfall-data" under the working folder as a last resort.
// Declared for the program in engine/runtime/system_factories.h.
std::string DefaultDataDir();

// The folder as the program uses it: absolute, without a trailing separator.
std::string NormalizeDataDir(const std::string& dir);

struct DataFolderState {
  bool folder = false;       // the folder is there: saves, analytics and haptics go in it
  bool screenshots = false;  // so is its "Screenshots" folder
};

// Makes the folder and its "Screenshots" folder. What cannot be made is
// reported once on the error channel, naming the folder and what is then not
// saved; the game plays on either way.
DataFolderState MakeDataFolder(const std::string& dir);

}  // namespace pf

// A build without the mixer has no sound device.
#include "engine/audio/live_output.h"

namespace pf {

std::unique_ptr<LiveOutput> OpenLiveOutput(const SoundBank&, std::string& why) {
  why = "this build has no sound mixer";
  return nullptr;
}

bool LiveOutputBuilt() { return false; }

}  // namespace pf

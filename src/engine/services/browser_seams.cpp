/*
 * Passes the services' two requests to the page through inline JavaScript under Emscripten; in
 * other builds both functions are empty, so callers need no #if of their own.
 */
#include "engine/services/browser_seams.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace pf {

#if defined(__EMSCRIPTEN__)

void SyncDataFolderToBrowser() {
  // The page may leave this hook undefined; the call then does nothing.
  EM_ASM({
    if (Module["pfSyncDataFolder"]) Module["pfSyncDataFolder"]();
  });
}

namespace {
// Milliseconds on, off, on ... as a phone's light taps and buzzes feel.
int PatternLength(HapticPattern pattern) {
  // Gives one pulse length, not a sequence; 0 means no vibration.
  switch (pattern) {
    case HapticPattern::Selection:
    case HapticPattern::LightImpact:
    case HapticPattern::SoftImpact:
      return 10;
    case HapticPattern::MediumImpact:
    case HapticPattern::RigidImpact:
      return 20;
    case HapticPattern::HeavyImpact:
      return 35;
    case HapticPattern::Success:
    case HapticPattern::Warning:
      return 50;
    case HapticPattern::Failure:
      return 80;
    case HapticPattern::None:
      break;
  }
  return 0;
}
}  // namespace

void VibrateInBrowser(HapticPattern pattern) {
  int ms = PatternLength(pattern);
  if (ms <= 0) return;
  EM_ASM(
      {
        if (typeof navigator != "undefined" && navigator.vibrate) {
          // An exception from vibrate is dropped here, so it cannot unwind into the caller.
          try {
            navigator.vibrate($0);
          } catch (e) {
          }
        }
      },
      ms);
}

#else

void SyncDataFolderToBrowser() {}
void VibrateInBrowser(HapticPattern) {}

#endif

}  // namespace pf

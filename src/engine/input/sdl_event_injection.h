#pragma once
// Puts device events on SDL's own queue, as the operating system would, so
// that tests and tools drive the SDL input back end through its real
// filtering: touches that SDL mirrors as mouse events, a mouse that SDL
// mirrors as a finger, key repeats, focus loss. No SDL types here; SDL's
// event subsystem must be running (the SDL input system starts it).

#include <cstdint>

namespace pf::sdl_injection {

// Where a mouse event comes from: a real mouse, or SDL's copy of a touch.
enum class MouseOrigin { Mouse, Touch };
// Where a finger event comes from: a real touch screen, or SDL's copy of the mouse.
enum class FingerOrigin { Touch, Mouse };
enum class FingerPhase { Down, Motion, Up };

// Window coordinates, origin top-left; button 1 is the left button.
bool PushMouseButton(bool down, int x, int y, MouseOrigin origin = MouseOrigin::Mouse, int button = 1);
bool PushMouseMotion(int x, int y, MouseOrigin origin = MouseOrigin::Mouse);
// Normalised window coordinates, 0..1, origin top-left.
bool PushFinger(FingerPhase phase, int64_t finger, float nx, float ny,
                FingerOrigin origin = FingerOrigin::Touch);
// A key by SDL's name of it ("3", "Keypad 3", "R", "Space"); false for a name
// SDL does not know.
bool PushKey(bool down, const char* sdlKeyName, bool repeat = false);
bool PushFocusLost();
bool PushQuit();

}  // namespace pf::sdl_injection

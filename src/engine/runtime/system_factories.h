#pragma once
// Factories of the engine's standard systems, each defined in its own area
// (src/engine/<area>). The program and the test harness assemble engines from
// these.

#include <memory>
#include <string>

#include "engine/runtime/engine_system.h"

namespace pf {

struct ScriptedInput;  // engine/input/scripted_input.h
struct AudioConfig;    // engine/audio/audio_system.h

// src/engine/physics2d: Box2D world, bodies, colliders, trigger reports, queries.
std::unique_ptr<EngineSystem> CreatePhysics2DSystem();
// src/engine/physics3d: Bullet world, bodies, colliders, collision reports, queries, joints.
std::unique_ptr<EngineSystem> CreatePhysics3DSystem();
// src/engine/ui: button clicks (UI phase), layout; tweens are advanced by the loop.
std::unique_ptr<EngineSystem> CreateUISystem();
// src/engine/render: window (unless headless), GL drawing, visibility pass, capture.
std::unique_ptr<EngineSystem> CreateRenderSystem(bool headless);
// src/engine/input: SDL2 mouse and touch, or a scripted source (tests, replays).
std::unique_ptr<EngineSystem> CreateSdlInputSystem();
std::unique_ptr<EngineSystem> CreateScriptedInputSystem(std::shared_ptr<ScriptedInput> script);
// src/engine/audio: the sounds, the device (SDL2_mixer, or silent) and the recording of the mix.
std::unique_ptr<EngineSystem> CreateAudioSystem(AudioConfig config);

// src/engine/services: installs the SQLite store, the analytics file, the
// desktop haptics recorder and the data folder ("Screenshots/" made here).
// Returns false (error reported) when the data folder or its "Screenshots/"
// cannot be made; the services then keep in memory what cannot be saved and
// the game plays on.
bool InstallDesktopServices(const std::string& dataDir);
void ShutdownDesktopServices();  // flushes pending store values
// The platform's per-user data folder for the game.
std::string DefaultDataDir();

}  // namespace pf

#pragma once
// Turns the JSON of an animation controller file (assets/animations/) into
// an AnimationController, collecting every error with its JSON path.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/render/animation.h"
#include "engine/assets/asset_errors.h"

namespace pf {

// The file format, with every key that may appear:
//   {"defaultState": "Idle",
//    "states": {"Idle": {"clip": "Idle", "loop": true, "speed": 1},
//               "Jump": {"clip": "Jump", "loop": false, "exit": "Idle", "exitBlend": 0.1}},
//    "transitions": [{"trigger": "Jump", "from": ["Idle"], "to": "Jump", "blend": 0.1}],
//    "clips": {"Idle": {"length": 1.6, "interpolation": "Smooth",
//                       "tracks": [{"path": "Body/ArmL",
//                                   "position": [[0, [0, 0, 0]], [0.8, [0, 0.1, 0]]],
//                                   "rotation": [[0, [0, 0, 10]], [0.8, [0, 0, -10]]]}]}}}
// Returns false (with errors added) when anything is wrong.
bool CompileAnimationController(const nlohmann::json& doc, const std::string& displayFile,
                                AnimationController& out, AssetErrors& errors);

}  // namespace pf

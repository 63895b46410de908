/*
 * Checks the JSON of an animation controller and turns it into clips, states and transitions that
 * refer to each other by index. Compile runs the readers in a fixed order: clips first, then the
 * states that name clips, then the default state that fills in missing exits, then the transitions
 * that name states. A problem adds an error with its JSON path and reading goes on where it can,
 * so one run tells as much as possible. Success means that the error list did not grow; after a
 * failure the output may be half filled and has to be thrown away.
 */
#include "engine/assets/animation_compiler.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "core/text_excerpt.h"
#include "engine/assets/prototype_compiler.h"

namespace pf {
using nlohmann::json;

namespace {

// The numbers an animation file may hold, bounded as a scene's are: far
// beyond any clip (the shipped ones last under 2 s, move a part under 1 unit,
// turn it under 160 degrees and play at speed 1), and well inside what the
// transforms and the physics libraries take for a body moved that way.
struct Bounds {
  // Both ends are allowed values. They are doubles because the comparison comes before the number
  // is narrowed to float.
  double lo, hi;
  // The phrase that Bounded puts in brackets after the refused number, so it has to read as a
  // description of the allowed range.
  const char* what;
};
constexpr double kMaxAnimationSeconds = 3600;
constexpr double kMaxStateSpeed = 1000;
// Used for key times, clip lengths and both kinds of blend, so a change here moves all of those
// limits together.
constexpr Bounds kTimes{0, kMaxAnimationSeconds, "a time in seconds within 0 to 3600"};
constexpr Bounds kOffsets{-kMaxPosition, kMaxPosition, "each coordinate within ±100000"};
constexpr Bounds kAngles{-kMaxRotationDegrees, kMaxRotationDegrees, "each angle in degrees within ±100000"};
// Lets zero and negative speeds through; ReadStates refuses those itself with a message of its
// own.
constexpr Bounds kSpeeds{-kMaxStateSpeed, kMaxStateSpeed, "a speed within ±1000"};

// Serves one compile. It keeps references to the file name and the error list, so both must
// outlive it.
class AnimationCompiler {
 public:
  AnimationCompiler(const std::string& file, AssetErrors& errors) : m_File(file), m_Errors(errors) {}

  // The caller's list may already hold errors of other files, so success is judged by growth from
  // this size and not by an empty list.
  bool Compile(const json& doc, AnimationController& out) {
    size_t before = m_Errors.size();
    if (!doc.is_object()) {
      Error("", "an animation file holds an object with \"defaultState\", \"states\" and \"clips\"");
      return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "defaultState" && it.key() != "states" && it.key() != "transitions" &&
          it.key() != "clips")
        Error("/" + JsonPointerEscape(it.key()), "unknown key");
    // This order matters: FindClip searches the clips read so far and StateRef the states, so a
    // reader moved ahead of its source would report good names as unknown.
    ReadClips(doc, out);
    ReadStates(doc, out);
    ReadDefault(doc, out);
    ReadTransitions(doc, out);
    return m_Errors.size() == before;
  }

 private:
  void Error(const std::string& path, const std::string& message) {
    m_Errors.push_back({m_File, path, message});
  }

  // A number within [lo, hi], checked before it becomes a float (1e39 is
  // finite as a double and infinite as a float).
  bool Bounded(const json& j, const std::string& path, const Bounds& bounds, float& out) {
    // The type test comes first because get<double>() throws on a string or an object.
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
      Error(path, "expected a number, got " + DescribeJson(j));
      return false;
    }
    double v = j.get<double>();
    if (v < bounds.lo || v > bounds.hi) {
      Error(path, DescribeJson(j) + " is out of bounds (" + bounds.what + ")");
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }

  // Stops at the first bad coordinate and writes `out` only when all three are good. A bad y in a
  // key's value is reported at a path ending in "/1/1": value, then second coordinate.
  bool Vector(const json& j, const std::string& path, const Bounds& bounds, Vec3& out) {
    if (!j.is_array() || j.size() != 3) {
      Error(path, "expected [x, y, z], got " + DescribeJson(j));
      return false;
    }
    float v[3];
    for (size_t i = 0; i < 3; ++i)
      if (!Bounded(j[i], path + "/" + std::to_string(i), bounds, v[i])) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }

  // Where an error about `key` of `obj` points: the key when the file wrote
  // it, else the object that lacks it (a path always names a place the file
  // has).
  static std::string At(const json& obj, const std::string& path, const char* key) {
    // For the clip "Idle", an error about "length" points at /clips/Idle/length when the key is
    // written and at /clips/Idle when it is missing.
    return obj.is_object() && obj.contains(key) ? path + "/" + key : path;
  }

  // Reports unknown keys without stopping, so a misspelt optional key is an error and not a
  // silently used default. Callers make sure first that `obj` is an object.
  void CheckKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Error(path + "/" + JsonPointerEscape(it.key()), "unknown key");
    }
  }

  // Keys: [[time, [x, y, z]], ...], times rising strictly. Returns the last
  // key's time (0 when there is none).
  template <class Key, class Convert>
  float ReadKeys(const json& j, const std::string& path, const Bounds& values, std::vector<Key>& out,
                 Convert convert) {
    if (!j.is_array() || j.empty()) {
      Error(path, "expected a list of keys [[time, [x, y, z]], ...], got " + DescribeJson(j));
      return 0;
    }
    // Lies below the smallest allowed time, so a first key at 0 passes the rising test; it also
    // marks that no key has been accepted yet.
    float last = -1;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string kp = path + "/" + std::to_string(i);
      const json& k = j[i];
      if (!k.is_array() || k.size() != 2) {
        Error(kp, "expected a key [time, [x, y, z]], got " + DescribeJson(k));
        continue;
      }
      float time;
      Vec3 v;
      // A bad time skips the value, so such a key gives one error. Refused keys leave `last`
      // alone, and the next key is compared with the last accepted one.
      if (!Bounded(k[0], kp + "/0", kTimes, time) || !Vector(k[1], kp + "/1", values, v)) continue;
      // Compares the floats that are stored, so two times that differ only as doubles count as
      // equal and are refused. With times 0, 0.8, 0.5, 0.9 the 0.5 is reported and 0.9 is still
      // accepted after 0.8.
      if (time <= last) {
        Error(kp + "/0",
              "key times must rise: " + DescribeJson(k[0]) + " comes after " + std::to_string(last));
        continue;
      }
      last = time;
      out.push_back({time, convert(v)});
    }
    return last < 0 ? 0 : last;
  }

  // "" and "Body/ArmL" pass; "/Body", "Body/" and "Body//ArmL" fail, since each would hold an
  // empty child name.
  static bool IsPlainPath(const std::string& p) {
    if (p.empty()) return true;
    return p.front() != '/' && p.back() != '/' && p.find("//") == std::string::npos;
  }

  // Gives each distinct child path one index, shared by all clips of the controller. If "Body" is
  // already at 0, a new "Body/ArmL" gets 1, and a later clip that moves "Body" gets 0 again.
  int Slot(AnimationController& out, const std::string& p) {
    for (size_t i = 0; i < out.paths.size(); ++i)
      if (out.paths[i] == p) return static_cast<int>(i);
    out.paths.push_back(p);
    return static_cast<int>(out.paths.size()) - 1;
  }

  // A clip with errors inside is still added, so that states naming it do not bring a second,
  // misleading error. One that is no object at all is left out.
  void ReadClip(const std::string& name, const json& j, const std::string& path, AnimationController& out) {
    AnimationClip clip;
    clip.name = name;
    if (!j.is_object()) {
      Error(path, "expected a clip {\"length\": seconds, \"tracks\": [...]}, got " + DescribeJson(j));
      return;
    }
    CheckKeys(j, path, {"length", "interpolation", "tracks"});
    if (j.contains("interpolation")) {
      // Comparing a number or an object with a string is simply false, so a value of the wrong
      // type ends in the error branch too.
      const json& m = j["interpolation"];
      if (m == "Linear")
        clip.interpolation = KeyInterpolation::Linear;
      else if (m == "Smooth")
        clip.interpolation = KeyInterpolation::Smooth;
      else
        Error(path + "/interpolation", "expected \"Linear\" or \"Smooth\", got " + DescribeJson(m));
    }
    // The latest key time over all tracks, positions and rotations alike. It is the default length
    // and the least length the file may give.
    float lastKey = 0;
    if (!j.contains("tracks") || !j["tracks"].is_array() || j["tracks"].empty()) {
      Error(At(j, path, "tracks"), "a clip needs a list of \"tracks\"");
    } else {
      std::set<std::string> seen;
      for (size_t i = 0; i < j["tracks"].size(); ++i) {
        const json& t = j["tracks"][i];
        std::string tp = path + "/tracks/" + std::to_string(i);
        if (!t.is_object()) {
          Error(tp, "expected a track {\"path\": \"Child\", \"rotation\": [...]}, got " + DescribeJson(t));
          continue;
        }
        CheckKeys(t, tp, {"path", "position", "rotation"});
        std::string p;
        // `p` is assigned inside the test, after the type checks that make get<std::string>()
        // possible, and is used below only when the whole test has passed.
        if (!t.contains("path") || !t["path"].is_string() || !IsPlainPath(p = t["path"].get<std::string>())) {
          Error(At(t, tp, "path"),
                "expected a child \"path\" such as \"Body/ArmL\" (\"\" for the object itself)");
          continue;
        }
        // Two tracks on one child would both claim the same slot, so the second is reported and
        // dropped.
        if (!seen.insert(p).second) {
          Error(tp + "/path", "the clip has two tracks for " + QuoteText(p));
          continue;
        }
        if (!t.contains("position") && !t.contains("rotation")) {
          Error(tp, "a track keys \"position\", \"rotation\" or both");
          continue;
        }
        AnimationTrack track;
        track.slot = Slot(out, p);
        if (t.contains("position"))
          lastKey = std::max(lastKey, ReadKeys(t["position"], tp + "/position", kOffsets, track.position,
                                               [](Vec3 v) { return v; }));
        // The file's angles are bounded in degrees first and then stored as quaternions.
        if (t.contains("rotation"))
          lastKey = std::max(lastKey, ReadKeys(t["rotation"], tp + "/rotation", kAngles, track.rotation,
                                               [](Vec3 v) { return Quat::Euler(v); }));
        clip.tracks.push_back(std::move(track));
      }
    }
    // Without "length" a clip ends at its last key: keys at 0 and 0.8 give 0.8 s. A written length
    // of 1.6 makes it longer, while 0.5 is an error.
    clip.length = lastKey;
    if (j.contains("length")) {
      float len = 0;
      if (Bounded(j["length"], path + "/length", kTimes, len)) {
        if (len < lastKey)
          Error(path + "/length",
                "the clip is shorter than its last key (" + std::to_string(lastKey) + " s)");
        clip.length = len;
      }
    }
    // Reached, for example, by a pose with one key at 0 and no "length": its length would be 0.
    if (!(clip.length > 0)) Error(At(j, path, "length"), "a clip must last longer than 0 s");
    out.clips.push_back(std::move(clip));
  }

  // The JSON library keeps object members sorted by name, so clip indices follow the names and not
  // the order in the file.
  void ReadClips(const json& doc, AnimationController& out) {
    if (!doc.contains("clips") || !doc["clips"].is_object() || doc["clips"].empty()) {
      Error(At(doc, "", "clips"), "expected an object of \"clips\" by name");
      return;
    }
    for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it)
      ReadClip(it.key(), *it, "/clips/" + JsonPointerEscape(it.key()), out);
  }

  int FindClip(const AnimationController& out, const std::string& name) const {
    for (size_t i = 0; i < out.clips.size(); ++i)
      if (out.clips[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // A state name that must exist; -1 (with an error) when it does not.
  int StateRef(const AnimationController& out, const json& j, const std::string& path) {
    // Needs the states in `out` already, so it is called only after ReadStates has entered all the
    // names.
    if (!j.is_string()) {
      Error(path, "expected a state name, got " + DescribeJson(j));
      return -1;
    }
    int s = out.FindState(j.get<std::string>());
    if (s < 0) Error(path, "no state is named " + DescribeJson(j));
    return s;
  }

  void ReadStates(const json& doc, AnimationController& out) {
    if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty()) {
      Error(At(doc, "", "states"), "expected an object of \"states\" by name");
      return;
    }
    const json& states = doc["states"];
    // Names first: exits may name states further down.
    for (auto it = states.begin(); it != states.end(); ++it)
      out.states.push_back({it.key(), 0, true, 1, 0, 0.1f});
    // Counts along with the iterator: the first loop added one state per member in the same order,
    // so index and name belong together.
    size_t i = 0;
    for (auto it = states.begin(); it != states.end(); ++it, ++i) {
      // The reference stays valid because nothing is added to out.states inside this loop.
      AnimationState& s = out.states[i];
      std::string sp = "/states/" + JsonPointerEscape(it.key());
      const json& j = *it;
      if (!j.is_object()) {
        Error(sp, "expected a state {\"clip\": \"Name\"}, got " + DescribeJson(j));
        continue;
      }
      CheckKeys(j, sp, {"clip", "loop", "speed", "exit", "exitBlend"});
      if (!j.contains("clip") || !j["clip"].is_string()) {
        Error(At(j, sp, "clip"), "a state names its \"clip\"");
      } else if ((s.clip = FindClip(out, j["clip"].get<std::string>())) < 0) {
        Error(sp + "/clip", "no clip is named " + DescribeJson(j["clip"]));
        // FindClip left -1 here. The index is put back to 0 so that no negative one stays behind;
        // the error already makes the compile fail.
        s.clip = 0;
      }
      if (j.contains("loop")) {
        if (j["loop"].is_boolean())
          s.loop = j["loop"].get<bool>();
        else
          Error(sp + "/loop", "expected true or false, got " + DescribeJson(j["loop"]));
      }
      // The range is tested first, so -2000 gets the range message and -1 or 0 the one about being
      // above 0.
      if (j.contains("speed") && Bounded(j["speed"], sp + "/speed", kSpeeds, s.speed) && !(s.speed > 0))
        Error(sp + "/speed", "a state's speed must be above 0");
      if (j.contains("exitBlend")) Bounded(j["exitBlend"], sp + "/exitBlend", kTimes, s.exitBlend);
      // Marks a state without a usable exit. The default state's index is not known yet;
      // ReadDefault puts it in.
      s.exitState = -1;
      if (j.contains("exit")) {
        if (s.loop) Error(sp + "/exit", "a looping state never exits; drop \"exit\" or set \"loop\": false");
        // The name is looked up even for a looping state, so a wrong name is reported in the same
        // run.
        int e = StateRef(out, j["exit"], sp + "/exit");
        if (e >= 0) s.exitState = e;
      }
    }
  }

  void ReadDefault(const json& doc, AnimationController& out) {
    if (!doc.contains("defaultState")) {
      Error("", "the file names the state its characters start in (\"defaultState\")");
      return;
    }
    // ReadStates has already reported the missing states; looking up the default would only add a
    // second error.
    if (out.states.empty()) return;
    int d = StateRef(out, doc["defaultState"], "/defaultState");
    out.defaultState = d < 0 ? 0 : d;
    // One-shots without an exit go back to the default state.
    for (AnimationState& s : out.states)
      if (s.exitState < 0) s.exitState = out.defaultState;
  }

  void ReadTransitions(const json& doc, AnimationController& out) {
    if (!doc.contains("transitions")) return;
    const json& list = doc["transitions"];
    if (!list.is_array()) {
      Error("/transitions", "expected a list of transitions, got " + DescribeJson(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string tp = "/transitions/" + std::to_string(i);
      if (!j.is_object()) {
        Error(tp, "expected a transition {\"trigger\": \"Jump\", \"to\": \"Jump\"}, got " + DescribeJson(j));
        continue;
      }
      CheckKeys(j, tp, {"trigger", "from", "to", "blend"});
      AnimationTransition t;
      // Collects failures instead of leaving at the first, so a transition with a bad trigger and
      // a bad target reports both.
      bool ok = true;
      if (!j.contains("trigger") || !j["trigger"].is_string() || j["trigger"].get<std::string>().empty()) {
        Error(At(j, tp, "trigger"), "a transition names its \"trigger\"");
        ok = false;
      } else {
        t.trigger = j["trigger"].get<std::string>();
      }
      if (!j.contains("to")) {
        Error(tp, "a transition names the state it goes to (\"to\")");
        ok = false;
      } else if ((t.to = StateRef(out, j["to"], tp + "/to")) < 0) {
        ok = false;
      }
      if (j.contains("blend") && !Bounded(j["blend"], tp + "/blend", kTimes, t.blend)) ok = false;
      std::vector<int> from;
      if (j.contains("from")) {
        const json& f = j["from"];
        if (f.is_string()) {
          from.push_back(StateRef(out, f, tp + "/from"));
        } else if (f.is_array() && !f.empty()) {
          for (size_t k = 0; k < f.size(); ++k)
            from.push_back(StateRef(out, f[k], tp + "/from/" + std::to_string(k)));
        } else {
          Error(tp + "/from", "expected a state name or a list of them, got " + DescribeJson(f));
          ok = false;
        }
        // One bad name in the list drops the whole transition, not just its own entry.
        for (int s : from) ok = ok && s >= 0;
      } else {
        // Without "from" the transition is stored once with -1, an index that no state has.
        from.push_back(-1);
      }
      if (!ok) continue;
      // A list is spread out: "from" with "Idle" and "Walk" gives two transitions that share
      // trigger, target and blend. Their order follows the file.
      for (int s : from) {
        t.from = s;
        out.transitions.push_back(t);
      }
    }
  }

  const std::string& m_File;
  AssetErrors& m_Errors;
};

}  // namespace

bool CompileAnimationController(const json& doc, const std::string& displayFile, AnimationController& out,
                                AssetErrors& errors) {
  if (!AnimationCompiler(displayFile, errors).Compile(doc, out)) return false;
  // Runs only after a compile without errors, since a failed one may leave out clips, states or
  // transitions.
  out.CheckInvariants();
  return true;
}

}  // namespace pf

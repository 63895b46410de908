#pragma once
// --watch: looks at the files of the scene shown a few times a second and,
// when one of them was saved, loads the scene again (as "R" does). The load
// reads the changed files again (AssetDatabase's hot reload); a broken save
// is reported once, with its file and place, and the scene shown runs on
// until the next save mends it.

#include <chrono>
#include <string>

namespace pf {

class AssetDatabase;
class World;

class SceneFileWatch {
 public:
  SceneFileWatch(AssetDatabase& assets, World& world,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(200));

  // After a frame: checks the files when the interval has passed (wall
  // clock) and asks for the reload. True when it asked.
  bool Poll();
  // The check itself, whatever the clock says.
  bool CheckNow();

 private:
  AssetDatabase& m_Assets;
  World& m_World;
  std::chrono::milliseconds m_Interval;
  std::chrono::steady_clock::time_point m_Next;
};

}  // namespace pf

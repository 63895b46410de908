#pragma once
// What every pass needs to know about the camera drawing now and the light.

#include <chrono>

#include "core/math/color.h"
#include "core/math/mat4.h"
#include "core/math/vector.h"

namespace pf {

class Camera;

struct ViewState {
  const Camera* camera = nullptr;
  Mat4 view;
  Mat4 projection;
  Mat4 viewProjection;
  Vec3 cameraPosition;
  Vec3 cameraForward{0, 0, 1};
  Vec3 cameraRight{1, 0, 0};
  Vec3 cameraUp{0, 1, 0};
  bool orthographic = false;
  bool cullPerCamera = false;  // several cameras drew: test each renderer against this one's volume
  // The directional light (travel direction), its colour times intensity, and ambient.
  Vec3 lightDirection{0.3f, -0.8f, 0.5f};
  Color lightColor{1, 1, 1, 1};
  Color ambient{0.35f, 0.35f, 0.4f, 1};
};

// Counts GPU draw submissions of the current frame, and the time spent
// inside the driver's upload and draw calls (a software rasteriser does much
// of its work there), so that the engine's own share can be told apart.
struct DrawStats {
  int drawCalls = 0;
  int instances = 0;
  double driverSeconds = 0;
};

// Adds the time from its making to its end to `stats.driverSeconds`.
class DriverTimer {
 public:
  explicit DriverTimer(DrawStats& stats) : m_Stats(stats), m_Start(std::chrono::steady_clock::now()) {}
  ~DriverTimer() {
    m_Stats.driverSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
  }
  DriverTimer(const DriverTimer&) = delete;
  DriverTimer& operator=(const DriverTimer&) = delete;

 private:
  DrawStats& m_Stats;
  std::chrono::steady_clock::time_point m_Start;
};

}  // namespace pf

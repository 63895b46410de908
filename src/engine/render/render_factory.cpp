// The render system's factory (the system itself lives in render_system.cpp).
#include "engine/render/render_system.h"
#include "engine/runtime/system_factories.h"

namespace pf {

std::unique_ptr<EngineSystem> CreateRenderSystem(bool headless) {
  return std::make_unique<RenderSystem>(headless);
}

}  // namespace pf

#pragma once
// The pearl benchmarks' container: a floor and two side walls, thick boxes
// (no continuous collision needed), around an inside `width` wide and
// `height` tall, standing on y = 0 and centred on x = 0.

#include <array>

namespace pf::bench {

struct Box {
  float x, y, w, h;  // centre and size
};

inline std::array<Box, 3> ContainerWalls(float width, float thick, float height) {
  return {Box{0, -thick / 2, width + 2 * thick, thick}, Box{-(width + thick) / 2, height / 2, thick, height},
          Box{(width + thick) / 2, height / 2, thick, height}};
}

}  // namespace pf::bench

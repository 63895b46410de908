/*
 * Formats vectors as text through fixed buffers; snprintf cuts off values too long to fit, keeping
 * the terminator.
 */
#include "core/math/vector.h"

#include <cstdio>

namespace pf {

std::string ToString(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
  return buf;
}

std::string ToString(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace pf

#pragma once
// The faces a rain cloud can show. Stored as 32-bit integers.

#include <cstdint>

namespace pf {

enum class CloudFace : int32_t { normal = 0, lightning = 1, soak = 2 };

#define PF_CLOUD_FACE_NAMES "normal", "lightning", "soak"

}  // namespace pf

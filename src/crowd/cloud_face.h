#pragma once
// The faces a rain cloud can show. Stored as 32-bit integers.

#include <cstdint>

#include "core/fields/enum_names.h"

namespace pf {

enum class CloudFace : int32_t { normal = 0, lightning = 1, soak = 2 };

PF_ENUM_NAMES(CloudFace, "normal", "lightning", "soak")

}  // namespace pf

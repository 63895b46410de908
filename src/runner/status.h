#pragma once
// The dress-up stages. A stage's number is also the index of its label in
// FillBar::c_StatusLabels.

#include <cstdint>

namespace pf {

enum class Status : int32_t { Level1 = 0, Level2 = 1, Level3 = 2, Level4 = 3 };

inline constexpr int kStatusCount = 4;

}  // namespace pf

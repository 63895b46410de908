#pragma once
// The values of the command-line options that need more than a number or a
// name: each parse checks the range and says what it expected. Kept apart
// from the command-line library (src/app/cli.cpp), which is slow to compile.

#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

// Window sizes a desktop can show and the drawing can allocate.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;
// Level numbers a bot may be asked to play.
constexpr int kMaxLevel = 9999;

// "WxH", each side from kMinWindowSide to kMaxWindowSide pixels.
bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error);
// A decimal whole number from 0 to 2^64 - 1.
bool ParseSeed(std::string_view text, uint64_t& seed, std::string& error);
// "A" or "A-B", 1 <= A <= B <= kMaxLevel, with ",storm" after it for the
// pearl storm after the levels; "storm" alone plays no level (to < from).
bool ParseLevelRange(std::string_view text, int& from, int& to, bool& storm, std::string& error);
// "aim", "human" or "sky" (empty: "aim").
bool ParseAutoplayMode(std::string_view text, std::string& mode, std::string& error);

}  // namespace pf

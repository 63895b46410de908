#pragma once
// Load errors: each names the file and the JSON path of the bad value.

#include <string>
#include <vector>

namespace pf {

struct AssetError {
  std::string file;     // "assets/scenes/Scene3.json"
  std::string path;     // "/objects/4/components/1/c_Multiply"
  std::string message;  // "expected int, got \"three\""
  std::string Text() const {
    return path.empty() ? file + ": " + message : file + ": " + path + ": " + message;
  }
};

using AssetErrors = std::vector<AssetError>;

}  // namespace pf

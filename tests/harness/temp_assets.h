#pragma once
// A throw-away assets folder for tests that need files of their own (for
// example animation controllers): the fixture project settings plus whatever
// the test writes. Removed when it goes out of scope.
//
//   TempAssets assets;
//   assets.Write("animations/Wave.json", R"({...})");
//   TestGame game(BareGameOptions(assets.Dir()));

#include <string>

namespace pf::test {

class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::string& Dir() const { return m_Dir; }
  // Writes `text` to `relative` (for example "animations/Wave.json").
  void Write(const std::string& relative, const std::string& text) const;

 private:
  std::string m_Dir;
};

}  // namespace pf::test

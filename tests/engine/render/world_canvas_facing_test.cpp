// A world-space canvas reads (and is pressed) the right way round from either
// side: a mark on its left stays on the viewer's left whether the canvas is unturned
// (read from its back, as the level labels are), turned to point its
// forward axis at the camera (the emotion billboard) or seen from the side.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/math/quat.h"
#include "core/ui/ui.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

struct FacingCase {
  const char* name;
  Vec3 camera;            // the camera looks at the canvas at the origin
  bool turnTowardCamera;  // the canvas's forward axis points at the camera
  Vec3 canvasEuler;       // otherwise its own turn
};

void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }

class WorldCanvasFacing : public testing::TestWithParam<FacingCase> {};

TEST_P(WorldCanvasFacing, AMarkOnTheCanvasLeftShowsOnTheScreenLeft) {
  const FacingCase& c = GetParam();
  auto w = MakeGpuWorld(200, 200);
  PF_REQUIRE_GPU(w);
  Camera* cam = w->MakeCamera(c.camera, Projection::Perspective, Color::Black());
  cam->GetTransform().SetRotation(Quat::LookRotation(Vec3{} - c.camera));

  SceneObject* canvasObject = w->Make("Bubble Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->renderMode = CanvasMode::WorldSpace;
  canvas->referenceResolution = {200, 100};
  canvas->worldUnitsPerPixel = 0.01f;  // 2 x 1 world units
  canvasObject->GetTransform().SetRotation(c.turnTowardCamera ? Quat::LookRotation(c.camera, Vec3::Up())
                                                              : Quat::Euler(c.canvasEuler));
  // Red on the canvas's left half, a green tab on the top right.
  SceneObject* mark = w->GetWorld().CreateObject("mark", canvasObject, false);
  auto* rt = mark->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 100};
  rt->anchoredPosition = {-50, 0, 0};
  mark->AddComponent<Image>()->color = Color::Red();
  SceneObject* tab = w->GetWorld().CreateObject("tab", canvasObject, false);
  auto* tabRect = tab->AddComponent<RectTransform>();
  tabRect->sizeDelta = {40, 40};
  tabRect->anchoredPosition = {70, 30, 0};
  tab->AddComponent<Image>()->color = Color::Green();
  w->Activate(canvasObject);
  w->engine->RunFrame();
  Texture2D frame = w->ReadFrame();

  // Where the canvas's centre, left and right show on screen.
  Vec3 centre = cam->WorldToScreenPoint(canvas->CanvasToWorld({100, 50}));
  Vec3 left = cam->WorldToScreenPoint(canvas->CanvasToWorld({40, 50}));
  Vec3 right = cam->WorldToScreenPoint(canvas->CanvasToWorld({160, 50}));
  int y = static_cast<int>(centre.y);
  int leftX = static_cast<int>(std::min(left.x, right.x)),
      rightX = static_cast<int>(std::max(left.x, right.x));
  ASSERT_GT(rightX - leftX, 40) << "the canvas faces the camera, not edge-on";
  EXPECT_LE(ColorDistance(PixelAt(frame, leftX, y), Color::Red()), 8) << "the mark is on the viewer's left";
  EXPECT_LE(ColorDistance(PixelAt(frame, rightX, y), Color::Black()), 8);
  // It is pressed where it is drawn.
  EXPECT_TRUE(rt->ContainsScreenPoint({static_cast<float>(leftX), static_cast<float>(y)}));
  EXPECT_FALSE(rt->ContainsScreenPoint({static_cast<float>(rightX), static_cast<float>(y)}));
  // The tab sits above the right half: up stays up as well.
  bool tabAbove = false, tabBelow = false;
  for (int dy = 8; dy < 60; ++dy) {
    if (y + dy < 200 && ColorDistance(PixelAt(frame, rightX + 4, y + dy), Color::Green()) <= 8)
      tabAbove = true;
    if (y - dy >= 0 && ColorDistance(PixelAt(frame, rightX + 4, y - dy), Color::Green()) <= 8)
      tabBelow = true;
  }
  EXPECT_TRUE(tabAbove);
  EXPECT_FALSE(tabBelow);
}

INSTANTIATE_TEST_SUITE_P(
    Views, WorldCanvasFacing,
    testing::Values(FacingCase{"unturned_read_from_behind", {0, 0, -4}, false, {0, 0, 0}},
                    FacingCase{"turned_to_camera_in_front", {0, 0, -4}, true, {}},
                    FacingCase{"turned_to_camera_from_the_side", {4, 0.5f, 0}, true, {}},
                    FacingCase{"turned_to_camera_from_above", {-2, 2.5f, 2.5f}, true, {}},
                    FacingCase{"half_turned_seen_from_its_front", {0, 0, 4}, false, {0, 30, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test

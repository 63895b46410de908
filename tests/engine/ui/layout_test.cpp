#include <gtest/gtest.h>

#include <cmath>

#include "harness/allocation_counter.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

void ExpectRect(Vec4 actual, Vec4 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
  EXPECT_NEAR(actual.w, expected.w, tol);
}

class LayoutTest : public UiFixture {
 protected:
  RectTransform& Element(const std::string& name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                         Vec2 pivot, Vec2 anchored, Vec2 size) {
    SceneObject* o = world().CreateObject(name, &parent, false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = {anchored.x, anchored.y, 0};
    rt->sizeDelta = size;
    world().ActivateTree(*o);
    return *rt;
  }
};

struct ScreenCase {
  int width, height;
  float scale;
};

TEST_F(LayoutTest, TheScreenCanvasMatchesWidthAndHeightHalfway) {
  const ScreenCase cases[] = {
      {1080, 1920, 1},
      {540, 960, 0.5f},
      {2160, 3840, 2},
      {1080, 3840, std::sqrt(2.0f)},  // only taller: the geometric mean of 1 and 2
      {1440, 1920, std::sqrt(1440 / 1080.0f)},
  };
  SceneObject& root = MakeCanvas();
  auto* canvas = root.GetComponent<Canvas>();
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    // The canvas still covers the whole screen.
    EXPECT_NEAR(canvas->Size().x * c.scale, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(canvas->Size().y * c.scale, static_cast<float>(c.height), 1e-2f);
  }
}

TEST_F(LayoutTest, AnchorsPivotAndAnchoredPositionPlaceElementsUnderTheReferenceScale) {
  Screen::SetSize(540, 960);  // half the reference: every canvas unit is half a pixel
  SceneObject& root = MakeCanvas();
  // Top-right corner, pivot at its own top-right, 20 units in from each edge.
  RectTransform& badge = Element("Badge", root, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  ExpectRect(badge.CanvasRect(), {1080 - 20 - 200, 1920 - 20 - 100, 200, 100});
  ExpectRect(badge.ScreenRect(), {430, 900, 100, 50});
  // Stretched along the bottom: full width less 40, 150 high, sitting on the edge.
  RectTransform& bar = Element("Bar", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 150});
  ExpectRect(bar.CanvasRect(), {20, 0, 1040, 150});
  EXPECT_NEAR(bar.RectSize().x, 1040, 1e-3f);
  // Centred, nudged up.
  RectTransform& title =
      Element("Title", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {600, 200});
  ExpectRect(title.ScreenRect(), {120, 580, 300, 100});
  EXPECT_TRUE(title.ContainsScreenPoint({270, 630}));
  EXPECT_FALSE(title.ContainsScreenPoint({270, 500}));
}

TEST_F(LayoutTest, ChildrenAnchorToTheirParentsRect) {
  SceneObject& root = MakeCanvas();
  RectTransform& panel = Element("Panel", root, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
  // Bottom-left quarter of the panel, stretched.
  RectTransform& inner = Element("Inner", panel.Owner(), {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectRect(inner.CanvasRect(), {100, 200, 200, 150});
  // A fixed-size child at the panel's top edge.
  RectTransform& tab = Element("Tab", panel.Owner(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}, {80, 40});
  ExpectRect(tab.CanvasRect(), {100 + 200 - 40, 500, 80, 40});
}

TEST_F(LayoutTest, LocalScaleScalesAroundThePivotAndCarriesToChildren) {
  SceneObject& root = MakeCanvas();
  RectTransform& panel = Element("Panel", root, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  RectTransform& child = Element("Child", panel.Owner(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  panel.Owner().GetTransform().SetLocalScale({2, 0.5f, 1});
  // The pivot (bottom-left corner) stays put.
  ExpectRect(panel.CanvasRect(), {100, 100, 400, 100});
  // The child sits at the parent's scaled top-right corner and is scaled too.
  ExpectRect(child.CanvasRect(), {500 - 20, 200 - 5, 40, 10});
  EXPECT_EQ(child.CanvasScale(), (Vec2{2, 0.5f}));
  // A centre pivot grows both ways.
  RectTransform& pop = Element("Pop", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  pop.Owner().GetTransform().SetLocalScale({3, 3, 1});
  ExpectRect(pop.CanvasRect(), {540 - 150, 960 - 150, 300, 300});
  // A zero scale leaves nothing to press.
  pop.Owner().GetTransform().SetLocalScale({0, 0, 1});
  EXPECT_FALSE(pop.ContainsScreenPoint({541, 961}));
}

TEST_F(LayoutTest, TheTransformAndTheAnchoredPositionStayInAgreement) {
  SceneObject& root = MakeCanvas();
  RectTransform& panel =
      Element("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  RectTransform& hand =
      Element("Hand", panel.Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 50});
  Transform& tf = hand.Owner().GetTransform();
  // On enable the transform takes the anchored position (relative to the parent's pivot).
  EXPECT_EQ(tf.LocalPosition(), (Vec3{10, 20, 0}));
  // Game code moving the transform moves the element.
  tf.SetLocalPosition({-265, -33, 0});
  ExpectRect(hand.CanvasRect(), {540 - 265 - 25, 960 - 33 - 25, 50, 50});
  EXPECT_EQ(hand.AnchoredPosition(), (Vec2{-265, -33}));
  // And setting the anchored position moves the transform at once.
  hand.SetAnchoredPosition({0, -300});
  EXPECT_EQ(tf.LocalPosition(), (Vec3{0, -300, 0}));
  // A world position set on the element lands where the transform says.
  Vec3 world = tf.Position();
  tf.SetPosition(world + Vec3{5, 0, 0});
  EXPECT_NEAR(hand.AnchoredPosition().x, 5, 1e-4f);
}

TEST_F(LayoutTest, AnElementWithoutACanvasHasNoRect) {
  SceneObject* loose = world().CreateObject("Loose", nullptr, false);
  auto* rt = loose->AddComponent<RectTransform>();
  world().ActivateTree(*loose);
  EXPECT_EQ(rt->GetCanvas(), nullptr);
  EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
  EXPECT_EQ(rt->ScreenRect(), (Vec4{}));
}

TEST_F(LayoutTest, WorldSpaceCanvasesMapCanvasUnitsThroughTheirTransform) {
  SceneObject* o = world().CreateObject("Bubble", nullptr, false);
  auto* canvas = o->AddComponent<Canvas>();
  canvas->renderMode = CanvasMode::WorldSpace;
  canvas->referenceResolution = {200, 100};
  canvas->worldUnitsPerPixel = 0.01f;
  o->GetTransform().SetLocalPosition({3, 2, 0});
  world().ActivateTree(*o);
  RectTransform& icon = Element("Icon", *o, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  Vec3 corners[4];
  icon.WorldCorners(corners);
  // The canvas is centred on the object: its top-right corner is 1 right, 0.5 up.
  EXPECT_NEAR(corners[2].x, 4, 1e-5f);
  EXPECT_NEAR(corners[2].y, 2.5f, 1e-5f);
  EXPECT_NEAR(corners[0].x, 3.5f, 1e-5f);
  EXPECT_NEAR(corners[0].y, 2, 1e-5f);
  EXPECT_EQ(canvas->ScaleFactor(), 1);
}

TEST_F(LayoutTest, ImagesFillFromTheLeft) {
  SceneObject& root = MakeCanvas();
  SceneObject& bar = MakeElement("Bar", root, {0, 0}, {400, 40});
  auto* img = bar.AddComponent<Image>();
  Vec4 r{10, 20, 400, 40};
  EXPECT_EQ(img->FilledRect(r), r);  // no fill method: whole
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.25f;
  EXPECT_EQ(img->FilledRect(r), (Vec4{10, 20, 100, 40}));
  img->fillAmount = 3;
  EXPECT_EQ(img->FilledRect(r).z, 400);
  img->fillAmount = NAN;
  EXPECT_EQ(img->FilledRect(r).z, 0);
}

TEST_F(LayoutTest, DrawOrderFollowsSortOrderThenTheHierarchy) {
  SceneObject& top = MakeCanvas("Top", 1);
  SceneObject& base = MakeCanvas("Base", 0);
  SceneObject& a = MakeElement("A", base, {0, 0}, {1, 1});
  MakeElement("A1", a, {0, 0}, {1, 1});
  MakeElement("B", base, {0, 0}, {1, 1});
  MakeElement("T", top, {0, 0}, {1, 1});
  SceneObject& hidden = MakeElement("Hidden", base, {0, 0}, {1, 1});
  hidden.SetActive(false);
  std::vector<RectTransform*> order;
  CollectUIElements(world(), order);
  std::vector<std::string> names;
  for (RectTransform* rt : order) names.push_back(rt->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "T"}));
}

TEST_F(LayoutTest, WalkingTheUIEveryFrameDoesNotAllocate) {
  SceneObject& root = MakeCanvas();
  SceneObject& second = MakeCanvas("Second", 2);
  for (int i = 0; i < 20; ++i) MakeElement("E", i % 2 ? root : second, {float(i), 0}, {10, 10});
  std::vector<RectTransform*> order;
  order.reserve(64);
  CollectUIElements(world(), order);  // warms up
  AllocationCounter allocations;
  for (int frame = 0; frame < 10; ++frame) {
    CollectUIElements(world(), order);
    for (RectTransform* rt : order) rt->ScreenRect();
    FindButtonAt(world(), {540, 960}, order);
  }
  EXPECT_EQ(allocations.Count(), 0u);
  EXPECT_EQ(order.size(), 20u);
}

}  // namespace
}  // namespace pf::test

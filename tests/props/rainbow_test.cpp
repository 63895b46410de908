// Colour cycling: the hue advance and its wrap, the HSV colour written into
// the right property, the flag at start, and recolouring that never reaches
// the shared material asset.

#include "props/rainbow.h"

#include <gtest/gtest.h>

#include "core/math/color.h"
#include "core/render/renderer.h"
#include "props/props_fixture.h"

namespace pf::test {
namespace {

// One row per kind of colour cycler. The speed is in hue cycles per second, so at 60 frames per
// second 0.3 advances the hue by 0.005 a frame and 0.8 by about 0.0133.
struct RainbowCase {
  const char* type;
  const char* property;  // the colour written
  const char* other;     // the colour left alone
  float speed;
  float saturation;
  bool flagClearedAtStart;
};

const RainbowCase kKinds[] = {
    {"RainbowBaby", "_FresnelColor", "_Color", 0.3f, 0.8f, false},
    {"RainbowObject", "_Color", "_FresnelColor", 0.8f, 0.5f, true},
};

// Compares channel by channel with a small tolerance, since the expected colours come from a
// separate HSV conversion of a rounded hue.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f);
  EXPECT_NEAR(actual.g, expected.g, 1e-4f);
  EXPECT_NEAR(actual.b, expected.b, 1e-4f);
  EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class RainbowTest : public PropsTest, public ::testing::WithParamInterface<RainbowCase> {
 protected:
  // Two boxes share the "Post" material; the first cycles its colour.
  void Build(bool flag, bool withRenderer = true) {
    json cycle = {{"type", GetParam().type}, {"m_IsRainbow", flag}};
    // Without this reference the cycler finds no material through a renderer, although the Sign
    // object still has one; the tests of missing and handed-over materials rely on that.
    if (withRenderer) cycle["c_MeshRenderer"] = {{"ref", "Sign"}};
    json box = {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"material", "Post"}}}};
    Load({{{"id", "Sign"}, {"name", "Sign"}, {"components", {box, cycle}}},
          {{"id", "Other"}, {"name", "Other"}, {"components", {box}}}});
    cycle_ = Obj("Sign").GetComponent<RainbowColor>();
    ASSERT_NE(cycle_, nullptr);
    // Taken from Other, which has no cycler, so the pointer stays on the shared asset after Sign
    // has switched to its own copy.
    shared_ = Obj("Other").GetComponent<Renderer>()->GetMaterial();
    ASSERT_NE(shared_, nullptr);
    // Remembered before the first frame, so a later write into the shared asset would show as a
    // difference.
    sharedColor_ = shared_->GetColor(GetParam().property);
  }
  // Asks the renderer afresh at each call, because its material pointer changes when the copy
  // replaces the shared asset.
  Material* Drawn() { return Obj("Sign").GetComponent<Renderer>()->GetMaterial(); }
  Color Written() { return Drawn()->GetColor(GetParam().property); }

  RainbowColor* cycle_ = nullptr;
  Material* shared_ = nullptr;
  Color sharedColor_;
};

TEST_P(RainbowTest, EachFrameAdvancesTheHueAndWritesItsColourIntoTheObjectsOwnMaterial) {
  const RainbowCase& c = GetParam();
  Build(true);
  cycle_->SetIsRainbow(true);  // RainbowObject clears the flag at start: turn it on as content would
  game->RunFrames(1);
  // The kind that clears its flag at start has spent its first frame without a step, so it gets
  // another one here. Both kinds then stand at exactly one increment.
  if (c.flagClearedAtStart) {
    EXPECT_FALSE(cycle_->IsRainbow());
    EXPECT_EQ(Drawn(), shared_) << "nothing written while the flag is off";
    cycle_->SetIsRainbow(true);
    game->RunFrames(1);
  }
  // The first frame writes the hue after one increment, not hue 0.
  float step = c.speed / 60;
  EXPECT_NEAR(cycle_->hue, step, 1e-6f);
  ExpectColor(Written(), Color::HSVToRGB(step, c.saturation, 1));
  game->RunFrames(20);
  // One step plus twenty: 0.105 for the baby and 0.28 for the object, both well short of the wrap
  // at 1.
  EXPECT_NEAR(cycle_->hue, 21 * step, 1e-5f);
  ExpectColor(Written(), Color::HSVToRGB(21 * step, c.saturation, 1));
  ExpectColor(cycle_->color, Written());
  // The other property of the copy and every user of the shared asset keep their colours.
  ExpectColor(Drawn()->GetColor(c.other), shared_->GetColor(c.other));
  // The first write must have given Sign its own copy; without it, Other would change colour too.
  EXPECT_NE(Drawn(), shared_);
  EXPECT_EQ(Obj("Other").GetComponent<Renderer>()->GetMaterial(), shared_);
  ExpectColor(shared_->GetColor(c.property), sharedColor_);
}

TEST_P(RainbowTest, TheHueWrapsToZeroOnceAFullCycleHasRun) {
  const RainbowCase& c = GetParam();
  Build(true);
  game->RunFrames(1);
  cycle_->SetIsRainbow(true);
  int expected = static_cast<int>(60 / c.speed);  // 200 frames for the baby, 75 for the object
  float last = cycle_->hue;
  // The frame above counts as the first. RainbowObject made no step in it and so wraps one frame
  // later, which the tolerance of 2 below allows for.
  int frames = 1;
  // The bound of two cycles ends the loop even if the hue never wraps, and the frame count check
  // then fails.
  while (frames < 2 * expected) {
    game->RunFrames(1);
    ++frames;
    // The hue otherwise rises each frame, so a drop marks the wrap.
    if (cycle_->hue < last) break;
    last = cycle_->hue;
  }
  EXPECT_NEAR(frames, expected, 2);
  // The wrap sets the hue to exactly 0 and drops the overshoot past a full cycle.
  EXPECT_EQ(cycle_->hue, 0);
}

TEST_P(RainbowTest, TurningTheFlagOffKeepsTheLastColourAndTurningItOnResumesTheHue) {
  Build(true);
  game->RunFrames(1);
  cycle_->SetIsRainbow(true);
  game->RunFrames(10);
  cycle_->SetIsRainbow(false);
  float hue = cycle_->hue;
  Color last = Written();
  game->RunFrames(30);
  // Exact equality: the hue stands still while the flag is off instead of running on unseen.
  EXPECT_EQ(cycle_->hue, hue);
  ExpectColor(Written(), last);
  cycle_->SetIsRainbow(true);
  game->RunFrames(1);
  // One step beyond the stored hue, so the 30 idle frames are neither caught up on nor restarted
  // from 0.
  EXPECT_NEAR(cycle_->hue, hue + GetParam().speed / 60, 1e-6f);
}

TEST_P(RainbowTest, WithoutAMaterialTheWriteFailsAndIsReportedWhileTheGameRunsOn) {
  Build(true, false);
  game->RunFrames(1);
  cycle_->SetIsRainbow(true);
  game->RunFrames(3);
  // At least one error per frame: a failed write does not switch the cycler off, and it tries
  // again on the next frame.
  EXPECT_GE(game->Errors().size(), 3u);
  EXPECT_NE(game->Errors().back().find(GetParam().type), std::string::npos) << game->Errors().back();
}

TEST_P(RainbowTest, AMaterialHandedOverWithoutARendererIsCopiedNotRecoloured) {
  Build(true, false);
  // Handed over before the first frame, so the first write already finds a material. With no
  // renderer to hold the copy, the test looks for it in m_Material.
  cycle_->SetMaterial(shared_);
  game->RunFrames(1);
  cycle_->SetIsRainbow(true);
  game->RunFrames(5);
  EXPECT_TRUE(game->Errors().empty());
  ExpectColor(shared_->GetColor(GetParam().property), sharedColor_);
  ASSERT_TRUE(cycle_->m_Material);
  EXPECT_TRUE(cycle_->m_Material->IsInstance());
  ExpectColor(cycle_->m_Material->GetColor(GetParam().property), cycle_->color);
}

TEST_P(RainbowTest, AMaterialSwappedOnTheRendererByOthersIsFollowed) {
  Build(true);
  game->RunFrames(1);
  cycle_->SetIsRainbow(true);
  game->RunFrames(3);
  // A flash or a costume change hands the renderer a shared material again,
  // which drops its recoloured copy.
  Renderer* sign = Obj("Sign").GetComponent<Renderer>();
  ASSERT_TRUE(sign->GetMaterial()->IsInstance());
  sign->SetMaterial(shared_);
  // Checked before another frame runs: the cycler's handle to the dropped copy reads as empty at
  // once, and the next write has to make a new copy from what the renderer now shows.
  EXPECT_FALSE(cycle_->m_Material);
  game->RunFrames(2);
  EXPECT_TRUE(game->Errors().empty());
  EXPECT_TRUE(sign->GetMaterial()->IsInstance());
  ExpectColor(Written(), cycle_->color);
  ExpectColor(shared_->GetColor(GetParam().property), sharedColor_);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RainbowTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(PropsTest, SetMaterialShowsTheNewMaterialOnTheRendererRecolouredThroughItsOwnCopy) {
  json box = {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"material", "Post"}}}};
  json other = {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"material", "Shelf"}}}};
  Load({{{"id", "Sign"},
         {"name", "Sign"},
         {"components",
          {box, {{"type", "RainbowBaby"}, {"c_MeshRenderer", {{"ref", "Sign"}}}, {"m_IsRainbow", true}}}}},
        {{"id", "Shelf"}, {"name", "Shelf"}, {"components", {other}}}});
  Material* shelf = Obj("Shelf").GetComponent<Renderer>()->GetMaterial();
  Color shelfRim = shelf->GetColor("_FresnelColor");
  auto* baby = Obj("Sign").GetComponent<RainbowBaby>();
  // These frames give the sign a recoloured copy of Post first, so SetMaterial has to replace an
  // existing copy and not just the original asset.
  game->RunFrames(3);
  baby->SetMaterial(shelf);
  game->RunFrames(1);
  Material* drawn = Obj("Sign").GetComponent<Renderer>()->GetMaterial();
  EXPECT_TRUE(drawn->IsInstance());
  // Taken unchanged from Shelf, which shows that the new copy was made from the material handed
  // over and not from the old one.
  EXPECT_EQ(drawn->GetColor("_Color"), shelf->GetColor("_Color"));
  ExpectColor(drawn->GetColor("_FresnelColor"), baby->color);
  // The recolouring went into the copy, so the Shelf asset and the object using it keep their rim
  // colour.
  ExpectColor(shelf->GetColor("_FresnelColor"), shelfRim);
  EXPECT_TRUE(game->Errors().empty());
}

}  // namespace
}  // namespace pf::test

// Emotion bubble: the start emotion and its flags, the draws' thresholds, the
// new-follower reaction's show and hide sequence and timing, display objects
// that were already showing, missing references, and the billboard.

#include "crowd/emotion_bubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "crowd/emotion_canvas.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

using nlohmann::json;

// The reference fields of the bubble component, one for each display object. The same string is
// also the object's id in the scene, and without its "c_" the object's name, so the scene and the
// lookups below depend on that prefix. ShownDisplays reports in this order.
const char* const kDisplays[] = {
    "c_Help",      "c_Hot",        "c_Downcast", "c_CloudWithRain", "c_StarStruck", "c_BlowKiss",
    "c_HeartEyes", "c_Happy",      "c_Party",    "c_Angry",         "c_Anxious",    "c_Crying",
    "c_Terror",    "c_Confounded", "c_Rainbow",  "c_Lightning",     "c_Death"};
constexpr float kTween = 0.2f;  // every element's entry and exit

// One display object with a scale tween to full size. In these nested lists the JSON library turns
// a list of pairs that start with a string into an object, and other lists into arrays, so the
// extra braces around the components matter.
json Element(const std::string& field, bool active) {
  return {{"id", field},
          {"name", field.substr(2)},
          {"active", active},
          {"components",
           {{{"type", "RectTransform"}, {"sizeDelta", {100, 100}}},
            {{"type", "TweenUI"}, {"ui_animation", "scale"}, {"duration", kTween}, {"to", {1, 1, 1}}}}}};
}

// What a test can change about the scene. The defaults give a complete one: all references set,
// game root and camera present, and the bubble and all displays inactive.
struct SceneOptions {
  json bubbleFields = json::object();     // extra EmotionBubble fields
  std::vector<std::string> activeAtLoad;  // display objects active in the scene
  bool bubbleActive = false;
  std::string leaveUnset;  // a display reference the scene leaves empty
  bool gameRoot = true;
  bool camera = true;
};

// A game root, a camera and a character whose bubble canvas holds the bubble
// and the seventeen display objects (help beside the bubble, the rest in it).
std::string Scene(const SceneOptions& o) {
  json bubbleChildren = json::array();
  for (const char* field : kDisplays) {
    // Help hangs beside the bubble under the canvas, so it can show while the bubble is hidden.
    if (std::string(field) == "c_Help") continue;
    bool active = std::find(o.activeAtLoad.begin(), o.activeAtLoad.end(), field) != o.activeAtLoad.end();
    bubbleChildren.push_back(Element(field, active));
  }
  json bubble = Element("c_Bubble", o.bubbleActive);
  bubble["children"] = bubbleChildren;
  bool helpActive = std::find(o.activeAtLoad.begin(), o.activeAtLoad.end(), "c_Help") != o.activeAtLoad.end();
  json canvas = {{"id", "canvas"},
                 {"name", "Bubble Canvas"},
                 {"position", {0, 2, 0}},
                 {"components",
                  {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}, {"referenceResolution", {200, 200}}},
                   {{"type", "EmotionCanvas"}}}},
                 {"children", {bubble, Element("c_Help", helpActive)}}};
  // The test's extra fields go in first, so the type and the references set below win over an
  // entry of the same name.
  json fields = o.bubbleFields;
  fields["type"] = "EmotionBubble";
  fields["c_Bubble"] = {{"ref", "c_Bubble"}};
  // The reference named by leaveUnset is skipped; its object is still in the scene.
  for (const char* field : kDisplays)
    if (o.leaveUnset != field) fields[field] = {{"ref", field}};
  json objects = json::array();
  if (o.gameRoot)
    objects.push_back({{"name", "Game Root"}, {"tag", "Canvas"}, {"components", {{{"type", "Utility"}}}}});
  if (o.camera)
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 2, -10}},
                       {"components", {{{"type", "Camera"}}}}});
  objects.push_back({{"name", "Character"}, {"components", {fields}}, {"children", {canvas}}});
  return json{{"objects", objects}}.dump();
}

class EmotionBubbleTest : public testing::Test {
 protected:
  // May be called again on the same game, as the tests with many rounds do. Pointers into the
  // previous scene should not be kept across it.
  void Load(const SceneOptions& o = {}) {
    ASSERT_TRUE(game.LoadSceneJson(Scene(o), "Street"))
        << (game.LoadErrors().empty() ? std::string("?") : game.LoadErrors().front());
  }
  // Display objects by field name, active or not (Find sees active objects only).
  static SceneObject* Below(Transform& t, const std::string& name) {
    // A search from the given transform downwards, itself included, that returns the first match
    // on its way.
    if (t.Owner().Name() == name) return &t.Owner();
    for (int i = 0; i < t.ChildCount(); ++i)
      if (SceneObject* found = Below(*t.GetChild(i), name)) return found;
    return nullptr;
  }
  SceneObject& Object(const std::string& field) {
    SceneObject* o = Below(game.Find("Character")->GetTransform(), field.substr(2));
    EXPECT_NE(o, nullptr) << field;
    return *o;
  }
  // This is the object's own flag, whatever its parents are. A display inside a hidden bubble
  // still counts as shown until it is switched off itself.
  bool Shown(const std::string& field) { return Object(field).ActiveSelf(); }
  // Looked up on every call, so it gives the component of the scene loaded last.
  EmotionBubble& Bubble() { return *game.FindComponent<EmotionBubble>("Character"); }
  // The display objects showing now.
  std::vector<std::string> ShownDisplays() {
    std::vector<std::string> shown;
    for (const char* field : kDisplays)
      if (Shown(field)) shown.emplace_back(field);
    return shown;
  }

  TestGame game;
};

// One draw for one of the choosing functions, which take the random number as an argument and can
// therefore be tested without chance.
struct ChoiceCase {
  const char* name;
  EmotionState (*choose)(float);
  float draw;
  EmotionState expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class EmotionChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(EmotionChoice, DrawPicksTheEmotionOfItsBand) {
  // Compared as integers, so that a failure prints two plain numbers.
  EXPECT_EQ(static_cast<int>(GetParam().choose(GetParam().draw)), static_cast<int>(GetParam().expected));
}

// The rows sit just below and exactly on each threshold: a draw equal to a threshold belongs to
// the upper band, so 0.4999 gives hot and 0.5 downcast. The soak draw has three bands, which
// change at 0.33 and 0.66. A draw of exactly 1 still falls into the last band.
INSTANTIATE_TEST_SUITE_P(
    Bands, EmotionChoice,
    testing::Values(
        ChoiceCase{"wild_low", &EmotionBubble::WildEmotionFor, 0.0f, EmotionState::hot},
        ChoiceCase{"wild_below_half", &EmotionBubble::WildEmotionFor, 0.4999f, EmotionState::hot},
        ChoiceCase{"wild_half", &EmotionBubble::WildEmotionFor, 0.5f, EmotionState::downcast},
        ChoiceCase{"wild_one", &EmotionBubble::WildEmotionFor, 1.0f, EmotionState::downcast},
        ChoiceCase{"follower_below_half", &EmotionBubble::FollowerEmotionFor, 0.4999f, EmotionState::happy},
        ChoiceCase{"follower_half", &EmotionBubble::FollowerEmotionFor, 0.5f, EmotionState::party},
        ChoiceCase{"soak_low", &EmotionBubble::SoakEmotionFor, 0.0f, EmotionState::starStruck},
        ChoiceCase{"soak_below_third", &EmotionBubble::SoakEmotionFor, 0.3299f, EmotionState::starStruck},
        ChoiceCase{"soak_third", &EmotionBubble::SoakEmotionFor, 0.33f, EmotionState::blowKiss},
        ChoiceCase{"soak_below_two_thirds", &EmotionBubble::SoakEmotionFor, 0.6599f, EmotionState::blowKiss},
        ChoiceCase{"soak_two_thirds", &EmotionBubble::SoakEmotionFor, 0.66f, EmotionState::heartEyes},
        ChoiceCase{"soak_one", &EmotionBubble::SoakEmotionFor, 1.0f, EmotionState::heartEyes}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag's name serves both as the JSON field to set and as the name of the test.
struct FlagCase {
  const char* flag;
  bool bubbleActive;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.flag; }

// The scene fixture is already a Test, so the parameter comes in through the interface class,
// which does not bring a second Test base.
class EmotionBubbleFlags : public EmotionBubbleTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(EmotionBubbleFlags, AnEmergencyFlagStartsWithHelpAndLeavesTheBubbleAsTheSceneSetIt) {
  SceneOptions o;
  o.bubbleFields[GetParam().flag] = true;
  o.bubbleActive = GetParam().bubbleActive;
  Load(o);
  game.RunFrames(2);
  EXPECT_EQ(ShownDisplays(), std::vector<std::string>{"c_Help"});
  // The rows cover a bubble that starts active and one that starts hidden; in both cases an
  // emergency start has to leave it alone.
  EXPECT_EQ(Shown("c_Bubble"), GetParam().bubbleActive);
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Flags, EmotionBubbleFlags,
                         testing::Values(FlagCase{"m_OnFire", false}, FlagCase{"m_OnRoof", true},
                                         FlagCase{"m_IdleEmergency", false}),
                         [](const auto& info) { return std::string(info.param.flag); });

TEST_F(EmotionBubbleTest, WithoutFlagsTheStartIsHotOrDowncastAboutHalfTheTimeEach) {
  int hot = 0, downcast = 0;
  // With an even draw 40 of 80 runs are expected for each emotion, with a standard deviation of
  // about 4.5. The bound of more than 20 lies over four of those away, so chance alone hardly ever
  // fails the test.
  const int runs = 80;
  for (int i = 0; i < runs; ++i) {
    Load();
    game.RunFrames(1);
    std::vector<std::string> shown = ShownDisplays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Shown("c_Bubble"));
    // The comparison adds 1 or 0. Since the sum has to equal the number of runs, a start with any
    // other emotion is noticed as well.
    hot += shown[0] == "c_Hot";
    downcast += shown[0] == "c_Downcast";
  }
  EXPECT_EQ(hot + downcast, runs);
  EXPECT_GT(hot, runs / 4);
  EXPECT_GT(downcast, runs / 4);
}

TEST_F(EmotionBubbleTest, SetPersonOnFireBeforeTheStartMakesItHelpAfterwardsChangesNothing) {
  Load();
  // No frame has run since the load, so the flag is set in time for the component's start to read
  // it.
  Bubble().SetPersonOnFire();  // loaded, not started yet
  game.RunFrames(1);
  EXPECT_EQ(ShownDisplays(), std::vector<std::string>{"c_Help"});

  // The second load brings a new character without the flag. Here the start has already chosen, so
  // the call sets m_OnFire but the display stays.
  Load();
  game.RunFrames(1);
  std::vector<std::string> before = ShownDisplays();
  Bubble().SetPersonOnFire();
  game.RunFrames(5);
  EXPECT_TRUE(Bubble().m_OnFire);
  EXPECT_EQ(ShownDisplays(), before);
}

TEST_F(EmotionBubbleTest, NewFollowerShowsWithinHalfASecondThenClearsTheBubbleTwoSecondsLater) {
  // The follower emotion and the delay before it can differ from one reaction to the next, so the
  // sequence is gone through several times.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Load();
    game.RunFrames(1);
    std::string wild = ShownDisplays().at(0);
    game.RunSeconds(0.5f);  // the start emotion has popped in
    Bubble().ReactToNewFollower();
    // Frames are counted from 1 after the call, and -1 means not seen yet. Each of the three is
    // set once, and the later two only after the one before.
    int shownAt = -1, exitAt = -1, hiddenAt = -1;
    std::string follower;
    // 240 frames are 4 s, more than the longest sequence: up to 0.5 s of delay, 2 s of showing and
    // 0.2 s of exit.
    for (int frame = 1; frame <= 240 && hiddenAt < 0; ++frame) {
      game.RunFrames(1);
      if (shownAt < 0 && (Shown("c_Happy") || Shown("c_Party"))) {
        shownAt = frame;
        follower = Shown("c_Happy") ? "c_Happy" : "c_Party";
        EXPECT_TRUE(Shown("c_Bubble"));
      }
      // A scale below 1 marks the exit, but an entry passes through the same values. The 30 frames
      // are well over the 12 an entry takes, so an entry is not mistaken for the exit.
      if (shownAt > 0 && exitAt < 0 && frame > shownAt + 30 &&
          Object("c_Bubble").GetTransform().LocalScale().x < 0.999f)
        exitAt = frame;
      if (exitAt > 0 && !Shown("c_Bubble")) hiddenAt = frame;
    }
    ASSERT_GT(shownAt, 0);
    // 0.5 s is 30 frames, and one more is allowed for the frame in which the change is seen.
    EXPECT_LE(shownAt, 31) << "shown between 0 and 0.5 scaled seconds after the call";
    EXPECT_FALSE(Shown(wild));
    // The exit starts 2 s after the show (the tween moves from the frame after).
    EXPECT_NEAR(exitAt - shownAt, 121, 1);
    // The tween's 0.2 s make 12 frames from the first shrinking to the hiding, give or take one.
    EXPECT_NEAR(hiddenAt - exitAt, kTween * 60, 1);
    // The flag read here is the display's own, so this would fail if the display had only vanished
    // because its parent was hidden.
    EXPECT_FALSE(Shown(follower)) << "the follower emotion left with the bubble";
    EXPECT_TRUE(ShownDisplays().empty());
  }
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

TEST_F(EmotionBubbleTest, ClearingPlaysTheDisplayAndBubbleExitsTogether) {
  Load();
  game.RunFrames(1);
  game.RunSeconds(0.5f);
  Bubble().ReactToNewFollower();
  // 40 frames leave room for the delay of at most 0.5 s, which is 30 frames.
  ASSERT_TRUE(game.RunUntil([&] { return Shown("c_Happy") || Shown("c_Party"); }, 40));
  std::string follower = Shown("c_Happy") ? "c_Happy" : "c_Party";
  game.RunSeconds(2.0f);
  ASSERT_TRUE(game.RunUntil([&] { return Object("c_Bubble").GetTransform().LocalScale().x < 0.999f; }, 10));
  // Read in the frame in which the bubble is first seen shrinking. It is the local scale, which
  // the parent's shrinking does not change, so a value between 0 and 1 means that the display's
  // own exit is under way too.
  float displayScale = Object(follower).GetTransform().LocalScale().x;
  EXPECT_LT(displayScale, 0.999f);
  EXPECT_GT(displayScale, 0.0f);
  EXPECT_TRUE(Shown(follower));
}

TEST_F(EmotionBubbleTest, DisplaysAlreadyShowingAtStartAreHiddenEvenTheOneChosen) {
  // The bubble shows hot, downcast and death in the scene: the start emotion
  // (hot or downcast) finds its object still active, so activating it does
  // nothing and its exit hides it with the others.
  SceneOptions o;
  o.bubbleActive = true;
  o.activeAtLoad = {"c_Hot", "c_Downcast", "c_Death"};
  Load(o);
  // Longer than the 0.2 s an exit takes, so the displays have had time to be hidden.
  game.RunSeconds(0.5f);
  EXPECT_TRUE(ShownDisplays().empty());
  EXPECT_TRUE(Shown("c_Bubble"));
}

TEST_F(EmotionBubbleTest, ReactionsUnderWayTogetherEachRunTheirStepsAndTheLastShowWins) {
  Load();
  game.RunFrames(1);
  game.RunSeconds(0.5f);
  Bubble().ReactToNewFollower();
  // The first reaction shows within 0.5 s and clears 2 s after that, so the second call comes
  // while the first is still waiting to clear.
  game.RunSeconds(0.6f);  // the first has shown
  Bubble().ReactToNewFollower();
  // Enough for both: the second shows at most 0.5 s after its call and needs 2 s and the exit's
  // 0.2 s from there.
  game.RunSeconds(4.0f);
  EXPECT_TRUE(ShownDisplays().empty());
  EXPECT_FALSE(Shown("c_Bubble"));
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

// A scene with one thing missing, and a word that the first reported error has to contain.
struct MissingCase {
  const char* name;
  SceneOptions options;
  const char* errorMentions;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class EmotionBubbleMissing : public EmotionBubbleTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(EmotionBubbleMissing, IsReportedAndNothingIsShownButTheGameRunsOn) {
  Load(GetParam().options);
  game.RunSeconds(0.5f);
  ASSERT_FALSE(game.Errors().empty());
  EXPECT_NE(game.Errors().front().find(GetParam().errorMentions), std::string::npos) << game.Errors().front();
  // Neither a display nor the bubble may appear, so the start has to stop at the missing reference
  // before it shows anything.
  EXPECT_TRUE(ShownDisplays().empty());
  EXPECT_FALSE(Shown("c_Bubble"));
}

// A complete scene except for one display reference of the bubble component.
SceneOptions Without(std::string field) {
  SceneOptions o;
  o.leaveUnset = std::move(field);
  return o;
}
SceneOptions NoRoot() {
  SceneOptions o;
  o.gameRoot = false;
  return o;
}

// The unset display is c_Anxious, which the start does not choose, so a single missing reference
// is enough to hold everything back. Without the game root the error is recognised by the tag
// "Canvas" that the root carries.
INSTANTIATE_TEST_SUITE_P(References, EmotionBubbleMissing,
                         testing::Values(MissingCase{"display_object", Without("c_Anxious"), "SceneObject"},
                                         MissingCase{"game_root", NoRoot(), "Canvas"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmotionBubbleTest, TheBillboardPointsItsForwardAtAMovingCameraEveryFrame) {
  Load();
  SceneObject* camera = game.Find("Main Camera");
  SceneObject* canvas = game.Find("Bubble Canvas");
  ASSERT_TRUE(camera && canvas);
  for (int frame = 0; frame < 30; ++frame) {
    float a = static_cast<float>(frame) * 0.2f;
    // The camera circles the canvas at a radius of 10, 0.2 radians further each frame and 0.1
    // higher, which takes it nearly all the way round in 30 frames. It is moved before the frame
    // runs, so the billboard has to use this frame's position.
    camera->GetTransform().SetPosition(
        {10 * std::sin(a), 2 + static_cast<float>(frame) * 0.1f, -10 * std::cos(a)});
    game.RunFrames(1);
    Vec3 toCamera = (camera->GetTransform().Position() - canvas->GetTransform().Position()).Normalized();
    Vec3 forward = canvas->GetTransform().Forward();
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(Dot(forward, toCamera), 1.0f, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(canvas->GetTransform().Right().y, 0.0f, 1e-4f) << "no roll: world up stays up";
  }
}

TEST_F(EmotionBubbleTest, WithoutACameraTheBillboardReportsOnceAndStaysPut) {
  SceneOptions o;
  o.camera = false;
  Load(o);
  game.RunFrames(10);
  // Ten frames ran without a camera, but the error is expected only once.
  ASSERT_EQ(game.Errors().size(), 1u);
  EXPECT_NE(game.Errors().front().find("MainCamera"), std::string::npos) << game.Errors().front();
  // The canvas was loaded without a rotation, so facing straight forward means that the billboard
  // has not turned it.
  EXPECT_TRUE(ApproxEqual(game.Find("Bubble Canvas")->GetTransform().Forward(), Vec3::Forward()));
  EXPECT_EQ(ShownDisplays().size(), 1u) << "the bubble itself still shows its start emotion";
}

}  // namespace
}  // namespace pf::test

// Rain cloud: a face for a moment (each face, overlapping faces), the spin
// with the rain stopped and the exact restore, a second spin request, and a
// cloud missing its faces or its rain.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "core/render/particles.h"
#include "crowd/cloud_animate.h"
#include "crowd/cloud_emotion.h"
#include "crowd/cloud_faces.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

using nlohmann::json;

// Builds a small cloud scene as JSON, loads it into a test game, steps simulated frames and reads
// back which objects are active, the cloud's Euler angles and the handle of the running spin.
// Earlier tests call CloudEmotion and CloudAnimate directly; the last two put the same kind of
// call into Sequencer bindings, so the loader and the cue clock take part. The fixture's accessors
// look the objects up by name, so a scene has to be loaded before they are used. Times are checked
// by sampling shortly before or after the moment a change is due.
json Face(const std::string& id, bool active) { return {{"id", id}, {"name", id}, {"active", active}}; }

// Cloud (CloudEmotion, CloudAnimate) > Face Mount > Faces (CloudFaces) > the
// three faces; the rain is the cloud's last child. `facesAt` moves the
// CloudFaces: "place" as the cloud expects, "mount" one level too high.
std::string CloudScene(Vec3 euler = {}, const std::string& facesAt = "place", bool rain = true) {
  // The three refs resolve by id, and Face uses its argument as both id and name, so one word
  // serves here and in Faces().
  json cloudFaces = {{"type", "CloudFaces"},
                     {"c_NormalFace", {{"ref", "normal"}}},
                     {"c_LightningFace", {{"ref", "lightning"}}},
                     {"c_SoakFace", {{"ref", "soak"}}}};
  json faces = {{"name", "Faces"},
                {"children", {Face("normal", true), Face("lightning", false), Face("soak", false)}}};
  json mount = {{"name", "Face Mount"}, {"children", {faces}}};
  (facesAt == "place" ? faces : mount)["components"] = {cloudFaces};
  // json holds copies, so the child given to mount above still lacks a component added to faces
  // since. Assigning the children again puts the finished object in; without it the "place" scene
  // would have no CloudFaces.
  mount["children"] = {faces};
  json emotion = {{"type", "CloudEmotion"}};
  // Only the reference is left out when rain is false. The Rain object is still built below, so it
  // is the empty field that the spin has to notice.
  if (rain) emotion["c_Rain"] = {{"ref", "rain"}};
  json cloud = {
      {"name", "Cloud"},
      {"rotation", {euler.x, euler.y, euler.z}},
      {"components", {emotion, {{"type", "CloudAnimate"}}}},
      {"children",
       {mount,
        {{"id", "rain"},
         {"name", "Rain"},
         {"components", {{{"type", "ParticleSystem"}, {"looping", true}, {"playOnAwake", true}}}}}}}};
  return json{{"objects", {cloud}}}.dump();
}

// gtest makes a new fixture object for each test, so the clock, the errors and the loaded scene do
// not carry over from one test to the next.
class RainCloudTest : public testing::Test {
 protected:
  void Load(const std::string& scene) {
    // An ASSERT in a helper returns from the helper only; the calling test goes on after the
    // recorded failure.
    ASSERT_TRUE(game.LoadSceneJson(scene, "Street"))
        << (game.LoadErrors().empty() ? std::string("?") : game.LoadErrors().front());
  }
  bool On(const char* face) { return game.Find(face) != nullptr; }  // Find sees active objects only
  // Joins the active faces in the fixed order normal, lightning, soak, so one string pins the
  // whole state: lightning and soak together give "lightning+soak", whichever was shown first.
  std::string Faces() {
    std::string s;
    for (const char* f : {"normal", "lightning", "soak"})
      if (On(f)) s += s.empty() ? f : std::string("+") + f;
    return s;
  }
  // This accessor and the two after it dereference the lookup, so they need a loaded scene that
  // holds Cloud.
  CloudEmotion& Emotion() { return *game.FindComponent<CloudEmotion>("Cloud"); }
  CloudAnimate& Animate() { return *game.FindComponent<CloudAnimate>("Cloud"); }
  Transform& CloudTransform() { return game.Find("Cloud")->GetTransform(); }
  // Goes by the Rain object being active, not by its particles: the rain counts as stopped once
  // Find no longer sees the object.
  bool Raining() { return game.Find("Rain") != nullptr; }

  TestGame game;
};

struct FaceCase {
  const char* name;
  CloudFace face;
  const char* during;  // faces shown while the face task waits
  const char* after;   // and after it
};

// gtest finds this overload by argument-dependent lookup and prints the case name in a failure
// instead of the bytes of the struct.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

// RainCloudTest is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CloudFaceMoment : public RainCloudTest, public testing::WithParamInterface<FaceCase> {};

// The samples bracket the end of the wait: at 1.15 s the face must still show and at 1.15 + 0.1 =
// 1.25 s it must be over, which leaves 0.05 s on either side of 1.2 s.
TEST_P(CloudFaceMoment, ShowsTheFaceForOnePointTwoSecondsThenTheNormalFace) {
  Load(CloudScene());
  game.RunFrames(1);
  Emotion().InitCloudEmotion(GetParam().face);
  // No frame runs between the call and this check, so the switch has to happen inside the call.
  EXPECT_EQ(Faces(), GetParam().during) << "at once";
  game.RunSeconds(1.15f);
  EXPECT_EQ(Faces(), GetParam().during);
  game.RunSeconds(0.1f);
  EXPECT_EQ(Faces(), GetParam().after);
  // The streamed front() is evaluated only when the check fails, which means the list has an
  // entry.
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Faces, CloudFaceMoment,
                         testing::Values(FaceCase{"lightning", CloudFace::lightning, "lightning", "normal"},
                                         FaceCase{"soak", CloudFace::soak, "soak", "normal"},
                                         // the normal face is shown, then hidden: no face at all
                                         FaceCase{"normal", CloudFace::normal, "normal", ""},
                                         // an unknown number switches nothing but hides the normal face
                                         FaceCase{"unknown", static_cast<CloudFace>(7), "", "normal"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lightning face lasts from 0 to 1.2 s and the soak face from 0.6 to 1.8 s. The samples at
// 0.6, 1.25 and 1.85 s each fall just after a change.
TEST_F(RainCloudTest, OverlappingFacesInterleave) {
  Load(CloudScene());
  game.RunFrames(1);
  Emotion().InitCloudEmotion(CloudFace::lightning);
  game.RunSeconds(0.6f);
  // The second request neither hides the face already showing nor cancels its wait; each task
  // later ends its own face.
  Emotion().InitCloudEmotion(CloudFace::soak);
  EXPECT_EQ(Faces(), "lightning+soak");
  game.RunSeconds(0.65f);  // the first ended: normal back while soak still shows
  EXPECT_EQ(Faces(), "normal+soak");
  game.RunSeconds(0.6f);
  EXPECT_EQ(Faces(), "normal");
}

struct SpinCase {
  const char* name;
  Vec3 start;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class CloudSpin : public RainCloudTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(CloudSpin, TurnsAWholeTurnWithTheRainOffThenRestoresTheStartAngles) {
  Load(CloudScene(GetParam().start));
  game.RunFrames(1);
  // Read back from the transform instead of the parameter, so a start such as -20 is compared in
  // the form the transform reports.
  const Vec3 start = CloudTransform().EulerAngles();
  Animate().RotateCloud(&Emotion());
  EXPECT_FALSE(Raining()) << "the rain stops in the frame of the call";
  EXPECT_TRUE(Animate().m_RotationCo);
  int frames = 0;
  bool turned = false;
  // The cap of 200 frames only keeps a spin that never ends from hanging the test.
  while (Animate().m_RotationCo && frames < 200) {
    game.RunFrames(1);
    ++frames;
    // The handle is tested again after the frame, because the frame that ends the spin also
    // restores the angles and the rain, and the checks inside would not fit it.
    if (Animate().m_RotationCo) {
      EXPECT_FALSE(Raining()) << "frame " << frames;
      Vec3 e = CloudTransform().EulerAngles();
      EXPECT_NEAR(e.x, start.x, 0.05f) << "x is kept";
      // remainder folds the difference into -180 to 180, so going from 350 to 10 counts as 20
      // degrees and not as 340.
      if (std::abs(std::remainder(e.y - start.y, 360.0f)) > 30) turned = true;
    }
  }
  EXPECT_TRUE(turned);
  // 0.7 s of frames (42, give or take the float sum) and the frame that ends it.
  EXPECT_GE(frames, 42);
  EXPECT_LE(frames, 44);
  Vec3 end = CloudTransform().EulerAngles();
  EXPECT_NEAR(end.x, start.x, 1e-3f);
  EXPECT_NEAR(end.y, start.y, 1e-3f);
  EXPECT_NEAR(end.z, start.z, 1e-3f);
  EXPECT_TRUE(Raining());
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Starts, CloudSpin,
                         testing::Values(SpinCase{"level", {0, 0, 0}}, SpinCase{"tilted", {15, 200, 30}},
                                         SpinCase{"leaning_back", {-20, 90, 350}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RainCloudTest, ASpinRequestDuringASpinIsIgnoredAndOneAfterItSpinsAgain) {
  Load(CloudScene({0, 10, 0}));
  game.RunFrames(1);
  Animate().RotateCloud(&Emotion());
  game.RunSeconds(0.3f);
  Vec3 mid = CloudTransform().EulerAngles();
  Animate().RotateCloud(&Emotion());  // ignored: the spin goes on from where it is
  game.RunFrames(1);
  // The folded difference stays positive for a forward step even if y wraps past 360 in this
  // frame; a jump back would make it negative.
  EXPECT_GT(std::remainder(CloudTransform().EulerAngles().y - mid.y, 360.0f), 0.0f);
  // About 0.4 s of the 0.7 s spin is left, some 24 frames, so 40 leaves room.
  ASSERT_TRUE(game.RunUntil([&] { return !Animate().m_RotationCo; }, 40));
  Animate().RotateCloud(&Emotion());
  EXPECT_TRUE(Animate().m_RotationCo);
  EXPECT_FALSE(Raining());
  game.RunSeconds(0.3f);
  EXPECT_GT(std::abs(std::remainder(CloudTransform().EulerAngles().y - 10.0f, 360.0f)), 30.0f);
}

// With CloudFaces one level too high the face request fails with one error and the faces stay as
// loaded. The spin needs only the rain, so it runs and adds no error.
TEST_F(RainCloudTest, FacesMissingFromTheirPlaceAreReportedAndTheSpinStillWorks) {
  Load(CloudScene({}, "mount"));
  game.RunFrames(1);
  Emotion().InitCloudEmotion(CloudFace::lightning);
  ASSERT_EQ(game.Errors().size(), 1u);
  EXPECT_NE(game.Errors().front().find("CloudFaces"), std::string::npos) << game.Errors().front();
  EXPECT_EQ(Faces(), "normal");
  Animate().RotateCloud(&Emotion());
  ASSERT_TRUE(game.RunUntil([&] { return !Animate().m_RotationCo; }, 60));
  EXPECT_TRUE(Raining());
  EXPECT_EQ(game.Errors().size(), 1u);
}

TEST_F(RainCloudTest, ASpinWithoutACloudEmotionOrItsRainIsReportedAndLeavesTheCloudIdle) {
  Load(CloudScene({0, 40, 0}, "place", /*rain=*/false));
  game.RunFrames(1);
  // Both requests come in the same frame. The second can report its own error only if the first
  // has not left the handle set, since a request during a spin is ignored.
  Animate().RotateCloud(&Emotion());  // no rain configured
  Animate().RotateCloud(nullptr);     // no cloud emotion at all
  game.RunFrames(3);
  ASSERT_EQ(game.Errors().size(), 2u);
  EXPECT_NE(game.Errors()[0].find("ParticleSystem"), std::string::npos) << game.Errors()[0];
  EXPECT_NE(game.Errors()[1].find("CloudEmotion"), std::string::npos) << game.Errors()[1];
  EXPECT_FALSE(Animate().m_RotationCo) << "a failed spin does not block the next one";
  EXPECT_NEAR(CloudTransform().EulerAngles().y, 40.0f, 1e-3f);
}

// The cues fire at 0.5 and 1.0 s and the checks fall at 0.6, 1.1 and 2.1 s. The face ends at 0.5 +
// 1.2 = 1.7 s and the spin at about 1.0 + 0.7 = 1.7 s, so both are over by the last check.
TEST_F(RainCloudTest, SceneContentDrivesTheFaceAndTheSpinThroughBindings) {
  json scene = json::parse(CloudScene({0, 25, 0}));
  // CloudScene gives the cloud no id, and the refs in the bindings need one.
  scene["objects"][0]["id"] = "cloud";
  // arg stays json, so one helper carries both a face by name and a reference. RotateCloud's
  // reference names the object, and the CloudEmotion on it is what gets passed.
  auto call = [](const char* component, const char* operation, json arg) {
    return json{
        {"target", {{"ref", "cloud"}}}, {"component", component}, {"operation", operation}, {"arg", arg}};
  };
  scene["objects"].push_back(
      {{"name", "Weather Director"},
       {"components",
        {{{"type", "Sequencer"},
          {"cues",
           {{{"when", "Time"},
             {"seconds", 0.5},
             {"calls", {call("CloudEmotion", "InitCloudEmotion", "soak")}}},
            {{"when", "Time"},
             {"seconds", 1.0},
             {"calls", {call("CloudAnimate", "RotateCloud", {{"ref", "cloud"}})}}}}}}}}});
  Load(scene.dump());
  game.RunSeconds(0.6f);
  EXPECT_EQ(Faces(), "soak");
  game.RunSeconds(0.5f);
  EXPECT_TRUE(Animate().m_RotationCo);
  EXPECT_FALSE(Raining());
  game.RunSeconds(1.0f);
  EXPECT_EQ(Faces(), "normal");
  EXPECT_TRUE(Raining());
  EXPECT_NEAR(CloudTransform().EulerAngles().y, 25.0f, 1e-3f);
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
}

// The face name is checked while the scene loads, not when the cue fires, and the error quotes the
// word it could not match.
TEST_F(RainCloudTest, ABindingWithAnUnknownFaceNameIsALoadError) {
  json scene = json::parse(CloudScene());
  scene["objects"][0]["id"] = "cloud";
  scene["objects"].push_back({{"name", "Weather Director"},
                              {"components",
                               {{{"type", "Sequencer"},
                                 {"cues",
                                  {{{"when", "Time"},
                                    {"calls",
                                     {{{"target", {{"ref", "cloud"}}},
                                       {"component", "CloudEmotion"},
                                       {"operation", "InitCloudEmotion"},
                                       {"arg", "drizzle"}}}}}}}}}}});
  // Calls the game directly, since the Load helper asserts success.
  EXPECT_FALSE(game.LoadSceneJson(scene.dump(), "Street"));
  ASSERT_FALSE(game.LoadErrors().empty());
  EXPECT_NE(game.LoadErrors().front().find("drizzle"), std::string::npos) << game.LoadErrors().front();
}

}  // namespace
}  // namespace pf::test

// Camera rig: start position, zoom, end-of-level glide (also of length 0),
// follow, the jump channel, the missing camera, the level-end trigger, and
// fitting an orthographic camera to the screen's width.

#include "camera/move_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/end_of_level_view.h"
#include "core/render/camera.h"
#include "flow/flow_fixture.h"
#include "runner/player_state.h"

namespace pf::test {
namespace {

// Drives the camera rig through loaded scenes and compares the camera's pose, field of view and
// reported errors with worked-out values. Build loads a camera under a moved parent, an end marker
// and a follow target, then stores pointers that the tests use while they run frames. A test that
// needs the configured start position must run a frame first, because the rig places the camera
// when it starts. The timing checks count on 60 frames per second. The width-fitting test at the
// end uses a bare game of its own for each screen size.
class CameraRigTest : public FlowTest {
 protected:
  // A rig (parented to a moving "Dolly") with a camera, a framing marker and
  // a follow target; `rig` adds fields to the MoveCamera.
  void Build(json rig = json::object(), bool withCamera = true) {
    // The fields come in by value, so adding the type here leaves the caller's object alone.
    rig["type"] = "MoveCamera";
    json components = json::array();
    if (withCamera) components.push_back({{"type", "Camera"}, {"fieldOfView", 70}});
    components.push_back(rig);
    // References name an object's id ("end"), whereas Find in the tests uses its name ("End").
    components.push_back({{"type", "EndOfLevelView"}, {"c_EndView", {{"ref", "end"}}}});
    json camera = {{"id", "cam"}, {"name", "Cam"}, {"position", {0, 0, 0}}, {"components", components}};
    // The parent is off the origin so that a local position differs from a world one; c_Position
    // is expected back as a world position.
    json dolly = {{"name", "Dolly"}, {"position", {1, 1, 1}}, {"children", {camera}}};
    json end = {{"id", "end"}, {"name", "End"}, {"position", {0, 4, -16}}, {"rotation", {20, 0, 0}}};
    json runner = {{"id", "runner"}, {"name", "Runner"}, {"position", {0, 0, 5}}};
    // The message is evaluated only when the load fails.
    ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({dolly, end, runner})), "RigScene"))
        << game->LoadErrors().front();
    // Both pointers belong to the scene just loaded, so each call to Build replaces them.
    cam = &game->Find("Cam")->GetTransform();
    rigC = game->FindComponent<MoveCamera>("Cam");
  }
  static bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return Distance(a, b) < eps; }
  Transform* cam = nullptr;
  MoveCamera* rigC = nullptr;
};

TEST_F(CameraRigTest, StartPlacesTheCameraAndAJumpChangesNothing) {
  Build({{"c_Position", {0, 8.5, -22}}});
  game->RunFrames(1);
  EXPECT_TRUE(Near(cam->Position(), {0, 8.5, -22}));
  EXPECT_EQ(PlayerState::OnJump.SubscriberCount(), 1u);
  const Quat rotation = cam->Rotation();
  PlayerState::OnJump.Raise(true);
  PlayerState::OnJump.Raise(false);
  game->RunFrames(2);
  EXPECT_TRUE(Near(cam->Position(), {0, 8.5, -22}));
  EXPECT_EQ(cam->Rotation(), rotation);
  EXPECT_FLOAT_EQ(game->FindComponent<Camera>("Cam")->fieldOfView, 70);
  // OnJump is static and can outlive the rig, so the subscription has to end when the object is
  // deactivated.
  game->Find("Cam")->SetActive(false);
  EXPECT_EQ(PlayerState::OnJump.SubscriberCount(), 0u);
}

TEST_F(CameraRigTest, ZoomNarrowsTheOwnCameraAtThreeDegreesPerSecondToSixty) {
  struct Case {
    float from;
    int framesAtMost;
  };
  // From 70, 10 degrees at 3 per second take about 200 frames. From 40 the view must jump to 60 in
  // one frame, since the loop rejects anything at or below 59.95. From 60 the loop does not run.
  for (const Case& c : {Case{70, 205}, Case{40, 1}, Case{60, 1}}) {
    Build();
    Camera& camera = *game->FindComponent<Camera>("Cam");
    camera.fieldOfView = c.from;
    rigC->ZoomCam();
    int frames = 0;
    // The exact comparison works because the rig snaps to 60; the limit of 400 frames ends the
    // loop if it never gets there.
    while (camera.fieldOfView != 60 && frames < 400) {
      game->RunFrames(1);
      ++frames;
      // The last step may dip below 60 by less than one step before the snap.
      ASSERT_GT(camera.fieldOfView, 60 - 3.0f / 60) << "from " << c.from;
    }
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60) << "from " << c.from;
    EXPECT_LE(frames, c.framesAtMost) << "from " << c.from;
    if (c.from == 70) {
      // The lower bound tells a steady zoom from an immediate jump.
      EXPECT_GE(frames, 195);
    }
  }
}

TEST_F(CameraRigTest, EndOfLevelGlideLeavesTheParentAndArrivesAtTheMarker) {
  Build({{"c_Position", {0, 8.5, -22}}});
  game->RunFrames(1);
  rigC->InitEndOfLevelCam(game->Find("End"));
  EXPECT_EQ(cam->Parent(), nullptr);
  EXPECT_TRUE(Near(cam->Position(), {0, 8.5, -22}));  // detaching keeps the world pose
  // The offset is (0, -4.5, 6), so the length is the root of 20.25 + 36, which is 7.5.
  EXPECT_NEAR(rigC->journeyLength, Distance(Vec3{0, 8.5, -22}, Vec3{0, 4, -16}), 1e-4);
  EXPECT_TRUE(rigC->moveToEndOfLevel);
  EXPECT_EQ(rigC->startMarker.Get(), game->Find("Cam"));

  game->Find("Dolly")->GetTransform().SetPosition({50, 50, 50});  // no longer carries the camera
  game->RunSeconds(1);
  const Vec3 midway = cam->Position();
  EXPECT_LT(midway.y, 8.5f);
  EXPECT_GT(midway.y, 4.0f);
  // Together with the second above, 8.5 seconds pass for a glide that needs 7.5.
  game->RunSeconds(7.5f);  // journey 7.5 units at 1 unit per second
  EXPECT_TRUE(Near(cam->Position(), {0, 4, -16}));
  EXPECT_LT(Angle(cam->Rotation(), game->Find("End")->GetTransform().Rotation()), 0.1f);
}

TEST_F(CameraRigTest, AGlideOfLengthZeroHasArrived) {
  Build();
  game->RunFrames(1);
  SceneObject* end = game->Find("End");
  // Set after the first frame, because the rig's start would otherwise place the camera again.
  cam->SetPosition(end->GetTransform().Position());
  rigC->InitEndOfLevelCam(end);
  EXPECT_FLOAT_EQ(rigC->journeyLength, 0);
  game->RunFrames(2);
  const Vec3 p = cam->Position();
  // Progress as distance over length would be 0 / 0 here, and a NaN would spread into the
  // position.
  ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  EXPECT_TRUE(Near(p, end->GetTransform().Position()));
  EXPECT_LT(Angle(cam->Rotation(), end->GetTransform().Rotation()), 0.1f);
}

TEST_F(CameraRigTest, TheLevelsEndStartsTheGlideOnce) {
  Build({{"c_Position", {0, 8.5, -22}}});
  game->RunFrames(2);
  EXPECT_FALSE(rigC->moveToEndOfLevel);
  UIManager::s_IsLevelOver = true;
  game->RunFrames(1);
  EXPECT_TRUE(rigC->moveToEndOfLevel);
  // The level stays over during the next ten frames, so an unchanged start time shows that the
  // glide is not begun anew each frame.
  const float started = rigC->startTime;
  game->RunFrames(10);
  EXPECT_FLOAT_EQ(rigC->startTime, started);
}

TEST_F(CameraRigTest, FollowKeepsHeightAndTheOffsetMeasuredAtStart) {
  Build({{"c_Position", {0, 6, -4}}, {"c_ControllerTransform", {{"ref", "runner"}}}});
  game->RunFrames(1);
  // Camera (0, 6, -4) minus runner (0, 0, 5).
  EXPECT_TRUE(Near(rigC->offset, Vec3{0, 6, -9}));
  Transform& runner = game->Find("Runner")->GetTransform();
  // The goal becomes (3, 6, 11): x and z are the runner's plus the offset, while y stays at 6
  // although the runner rose to 2.
  runner.SetPosition({3, 2, 20});
  game->RunFrames(1);
  // One frame moves 5/60 of the way.
  EXPECT_TRUE(Near(cam->Position(), Vec3{0, 6, -4} + (Vec3{3, 6, 11} - Vec3{0, 6, -4}) * (5.0f / 60)));
  // Each frame leaves 55/60 of the distance, so after 180 more the rest is far below the
  // tolerance.
  game->RunSeconds(3);
  EXPECT_TRUE(Near(cam->Position(), {3, 6, 11}, 1e-2f));
}

TEST_F(CameraRigTest, WithoutACameraTheRigIsReportedAndZoomStops) {
  Build(json::object(), /*withCamera=*/false);
  // No frame has run yet: the missing camera is already noticed and reported during loading.
  EXPECT_FALSE(rigC->cam);
  // The report names the component and its object.
  ASSERT_FALSE(game->Errors().empty());
  EXPECT_NE(game->Errors().front().find("MoveCamera"), std::string::npos) << game->Errors().front();
  EXPECT_NE(game->Errors().front().find("Cam"), std::string::npos) << game->Errors().front();
  const size_t before = game->Errors().size();
  rigC->ZoomCam();  // stops at the missing camera, reported; nothing crashes
  EXPECT_GT(game->Errors().size(), before);
  game->RunFrames(2);
}

TEST_F(CameraRigTest, SceneContentZoomsAndSetsUpTheGlideThroughBindings) {
  json calls =
      json::array({{{"target", {{"ref", "cam"}}}, {"component", "MoveCamera"}, {"operation", "ZoomCam"}},
                   {{"target", {{"ref", "cam"}}},
                    {"component", "MoveCamera"},
                    {"operation", "InitEndOfLevelCam"},
                    {"arg", {{"ref", "end"}}}}});
  json director = {
      {"name", "Director"},
      {"components",
       {{{"type", "Sequencer"}, {"cues", {{{"when", "Time"}, {"seconds", 0.5}, {"calls", calls}}}}}}}};
  // Unlike Build's rig, this one has no EndOfLevelView, so the glide depends on the Sequencer's
  // call.
  json rig = {{"id", "cam"},
              {"name", "Cam"},
              {"components", {{{"type", "Camera"}, {"fieldOfView", 62}}, {{"type", "MoveCamera"}}}}};
  json end = {{"id", "end"}, {"name", "End"}, {"position", {0, 1, 1}}};
  ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({rig, end, director})), "BoundRig"))
      << game->LoadErrors().front();
  MoveCamera& moveCamera = *game->FindComponent<MoveCamera>("Cam");
  // The cue is due at 0.5 seconds, so the checks fall at 0.4 and 0.6.
  game->RunSeconds(0.4f);
  EXPECT_FALSE(moveCamera.moveToEndOfLevel);
  game->RunSeconds(0.2f);
  EXPECT_TRUE(moveCamera.moveToEndOfLevel);
  EXPECT_EQ(moveCamera.endMarker.Get(), game->Find("End"));
  // Only about 0.1 seconds of zoom have passed, some 0.3 degrees, so the view is narrower but not
  // yet at 60.
  EXPECT_LT(game->FindComponent<Camera>("Cam")->fieldOfView, 62);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST(MatchWidth, FitsTheSceneWidthToTheScreenWidth) {
  struct Case {
    int w, h;
    float size;
  };
  // The size is half the visible height: 10 * 1920 / 1080 / 2 = 8.8889. The third case has the
  // first one's proportions at half the resolution and must give the same size.
  for (const Case& c : {Case{1080, 1920, 8.8889f}, Case{1920, 1080, 2.8125f}, Case{540, 960, 8.8889f}}) {
    TestGameOptions options = BareGameOptions();
    options.screenWidth = c.w;
    options.screenHeight = c.h;
    TestGame game(options);
    ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "Ortho", "components": [
        {"type": "Camera", "projection": "Orthographic"}, {"type": "MatchWidth", "sceneWidth": 10}]}]})"));
    game.RunFrames(1);
    Camera& camera = *game.FindComponent<Camera>("Ortho");
    EXPECT_NEAR(camera.orthographicSize, c.size, 1e-3) << c.w << "x" << c.h;
    // Full height times the aspect ratio gives the visible width, which must equal sceneWidth.
    EXPECT_NEAR(2 * camera.orthographicSize * c.w / c.h, 10, 1e-4);
    // A rotated screen takes effect at the next frame.
    Screen::SetSize(c.h, c.w);
    game.RunFrames(1);
    EXPECT_NEAR(2 * camera.orthographicSize * c.h / c.w, 10, 1e-4);
  }
}

}  // namespace
}  // namespace pf::test

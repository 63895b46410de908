// A piece of the win card's confetti flies out, then falls away and fades
// until it is gone; showing the card again bursts it again.
#include "hud/confetti_piece.h"

#include <gtest/gtest.h>

#include "core/object/world.h"
#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// The card starts inactive, so the piece does not burst before the test shows it. The burst is a
// 0.5 s move from (0, 0) to (300, 100), and the checks below are timed against it.
const char* kCard = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Card", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"name": "Piece", "components": [
        {"type": "RectTransform", "sizeDelta": [30, 30]},
        {"type": "Image", "color": "#ff6f9cff"},
        {"type": "TweenUI", "ui_animation": "move", "duration": 0.5, "from": [0, 0, 0], "to": [300, 100, 0]},
        {"type": "ConfettiPiece"}]}]}]}]})";

TEST(ConfettiPiece, FliesOutFallsAwayFadesAndBurstsAgain) {
  TestGame game;
  ASSERT_TRUE(game.LoadSceneJson(kCard)) << ::testing::PrintToString(game.LoadErrors());
  game.RunFrames(1);
  SceneObject* card = nullptr;  // inactive until the card shows
  // Find returns active objects only, so the hidden card is looked up in the world's whole list.
  for (SceneObject* o : game.GetWorld().Objects())
    if (o && o->Name() == "Card") card = o;
  ASSERT_NE(card, nullptr);
  // The second pass makes the same checks on the same objects, so showing the card must restore
  // position, alpha and the enabled image.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show == 0 ? "first show" : "shown again");
    card->SetActive(true);
    auto* piece = game.FindComponent<ConfettiPiece>("Piece");
    auto* image = game.FindComponent<Image>("Piece");
    auto* rect = game.FindComponent<RectTransform>("Piece");
    ASSERT_TRUE(piece && image && rect);
    // 33 frames, three past the end of the 30-frame burst.
    game.RunSeconds(0.55f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 300, 20) << "out at the end of its burst";
    EXPECT_GT(image->color.a, 0.9f) << "still whole when the burst ends";
    // 69 frames in all, 0.65 s after the burst: partly faded but not yet cleared.
    game.RunSeconds(0.6f);
    EXPECT_LT(rect->AnchoredPosition().y, 100) << "falling";
    EXPECT_GT(rect->AnchoredPosition().x, 300) << "drifting on outward";
    EXPECT_LT(image->color.a, 0.6f) << "fading";
    EXPECT_FALSE(piece->Cleared());
    // 105 frames in all, 1.25 s after the burst.
    game.RunSeconds(0.6f);
    EXPECT_TRUE(piece->Cleared()) << "gone a little over a second after its burst";
    EXPECT_FALSE(image->Enabled()) << "nothing of it is drawn";
    card->SetActive(false);
    game.RunFrames(1);
  }
}

}  // namespace
}  // namespace pf::test

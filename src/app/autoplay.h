#pragma once
// Bots that play through the real input path: they only move and press the
// pointer, exactly as a player would, and read the game's state to decide
// where. The aiming bot holds the pointer over a visible cup that has not
// been hit yet (its middle projected through the main camera; when every such
// cup stands behind something, over what covers it); the human-like
// bot aims at such a cup as a person does (a reaction delay, a finger that
// lands a little off, short taps and now and then a hold); the sky bot taps
// empty sky. All press the end-panel button once the level is over and the
// pearls have settled.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/autoplay_human.h"
#include "board/board_motion.h"
#include "core/math/vector.h"
#include "core/object/handle.h"

namespace pf {

struct ScriptedInput;
class SceneObject;
class RectTransform;

enum class BotKind { Aim, Human, Sky };
const char* BotKindName(BotKind kind);  // "aim", "human", "sky"
// The kind named on the command line; false for an unknown name.
bool ParseBotKind(const std::string& name, BotKind& out);

// The middle of the shown end panel's button (the win panel's first), in
// screen pixels, once the panel is in and the button would take a click.
bool EndPanelButtonPoint(Vec2& out);

struct BotResult {
  bool finished = false;  // the end-panel button was pressed
  bool won = false;
  int count = 0;
  int shots = 0;
  long long frames = 0;  // frames in the level scene up to the press
  // Frames the lose panel was on the screen, when the level ended won (a
  // loss that a late win replaced); 0 for a level that ended lost.
  long long falseLossFrames = 0;
  float target = 0;          // the collector's target in this level
  long long playFrames = 0;  // from the first tap that starts the level to its end
  // Pearls let go onto the board that went over its edge (out past its
  // frame or under the collector's floor), each counted once.
  int lostPearls = 0;
  int stars = 0;  // the stars the level earned (0 when lost, or in a scene without stars)
  std::string scene;
  // The moments the outcome showed, in real seconds. The board has settled
  // when nothing on it moves any more (no shot under way, no cup on screen
  // or pearl faster than BoardMotion's small speed) until the press.
  // countAtWinPanel: the count when the win panel first showed in a level
  // that ended won, and whether the board had settled then.
  std::optional<int> countAtWinPanel;
  bool winPanelOnSettledBoard = false;
  // From the board settling to the lose panel on the screen, in a level
  // that ended lost (negative: the panel came while the board still moved).
  std::optional<double> losePanelAfterSettle;
  // From the last shot, and from the board settling, to the panel of the
  // outcome on the screen (negative: before the board settled).
  std::optional<double> panelAfterLastShot;
  std::optional<double> panelAfterSettle;
};

class AutoplayBot {
 public:
  // `seed` drives the human-like bot's hand (the other bots draw nothing).
  AutoplayBot(BotKind kind, std::shared_ptr<ScriptedInput> input, uint64_t seed = 1)
      : m_Kind(kind), m_Input(std::move(input)), m_Hand(seed) {
    m_Pearls.reserve(4096);  // looking at the board every frame must not allocate
    m_Candidates.reserve(16);
    m_Covered.reserve(16);
    m_UiElements.reserve(64);
  }
  // After every frame: look at the game and queue the next frame's input.
  void AfterFrame();
  const BotResult& Result() const { return m_Result; }
  // Pearls seen over the board's edge so far in this level.
  int LostPearls() const { return static_cast<int>(m_Lost.size()); }
  // True once the button was pressed and the next scene has loaded.
  bool Done() const { return m_Done; }

  // Frames the bot waits for a shot at a cup to land before it aims at that
  // cup again (the hand turn, the quarter-second wait and the flight).
  static constexpr int kShotFlightFrames = 50;
  // Without a cup to aim at, the aiming bot starts the level with a tap in
  // the middle of the screen after this many frames.
  static constexpr int kStartFallbackFrames = 60;

 private:
  enum class Phase { Starting, Playing, Settling, Pressed };
  void Hold(Vec2 p);
  void Release();
  // Every cup the aiming ray can reach now, in scene order, with the
  // screen point of its middle.
  void CollectAimCandidates() const;
  bool AimPoint(Vec2& out, Ref<SceneObject>& cup) const;
  bool HumanTarget(Ref<SceneObject>& cup, Vec2 error, Vec2& out);
  void PlayHuman();
  bool SkyPoint(Vec2& out) const;
  bool EndButtonPoint(Vec2& out) const;
  void NoteShots();
  void WatchLostPearls();
  void SettleThenPressEndButton();
  void WatchEndMoments();
  void NoteEndMoments();

  BotKind m_Kind;
  std::shared_ptr<ScriptedInput> m_Input;
  BotResult m_Result;
  Phase m_Phase = Phase::Starting;
  bool m_Held = false;
  unsigned m_LevelSceneId = 0;
  long long m_LevelFrames = 0;
  long long m_SettleFrames = 0;
  int m_LastCount = -1;
  int m_StillFrames = 0;
  int m_SkyTimer = 0;
  int m_PressWait = 0;
  int m_LastShotCount = -1;
  long long m_StartFrame = -1;  // the level frame in which play began
  long long m_EndFrame = -1;    // the level frame in which the level ended
  long long m_LosePanelFrames = 0;
  Ref<SceneObject> m_AimedCup;    // the cup under the pointer this frame
  Ref<SceneObject> m_PendingCup;  // the cup the last shot flies at
  long long m_PendingUntil = 0;   // level frame until which it is left alone
  bool m_Done = false;
  HumanHand m_Hand;
  Vec2 m_HumanPoint{};  // where the human-like bot's finger is down
  // Reused for every look-up, so a frame of play allocates nothing.
  mutable std::vector<SceneObject*> m_Cups;
  struct Candidate {
    SceneObject* cup;
    Vec2 screen;
  };
  mutable std::vector<Candidate> m_Candidates;
  mutable std::vector<Candidate> m_Covered;  // cups behind something
  std::vector<SceneObject*> m_Pearls;
  mutable std::vector<RectTransform*> m_UiElements;  // the UI under a sky point
  std::unordered_set<const SceneObject*> m_Lost;
  // The end moments, in real seconds since the run started (-1: not yet).
  BoardMotion m_Board;
  double m_SettledAt = -1;  // the first frame of the board's stillness since it last moved
  double m_LastShot = -1;
  int m_ShotsSeen = -1;
  double m_WinPanelAt = -1;
  int m_CountAtWinPanel = 0;
  bool m_WinPanelSettled = false;
  double m_LosePanelAt = -1;
};

}  // namespace pf

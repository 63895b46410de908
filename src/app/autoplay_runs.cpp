/*
 * Turns the level options into a list of boards, plays each board the asked number of times with a
 * bot, and prints and records one row per run. RunAutoplay drives the loops; PlayAutoplayRun makes
 * a new bot and session for each play and fills in its result, which becomes a row for both the
 * table and the report. A start scene that is the runner course goes to the runner's own loop
 * instead. The stored level is written before the session starts, and the report stays attached to
 * the session's world only while it plays.
 */
#include "app/autoplay_runs.h"

#include <memory>

#include "app/autoplay.h"
#include "app/autoplay_runner.h"
#include "app/session.h"
#include "core/project.h"
#include "core/services/services.h"
#include "engine/input/scripted_input.h"

namespace pf {
namespace {

// Two minutes of game per level: far more than six shots and the pearls'
// fall take, so only a stuck level reaches it.
constexpr long long kDefaultFrameLimit = 60LL * 120;

// Text past 255 characters is cut off without an error. Strings must be passed as c_str(), since
// the arguments go straight to snprintf.
std::string Format(const char* fmt, auto... args) {
  char line[256];
  std::snprintf(line, sizeof line, fmt, args...);
  return line;
}

}  // namespace

std::string AutoplayBoard::Label() const { return bonusScene.empty() ? std::to_string(level) : bonusScene; }

std::vector<AutoplayBoard> AutoplayBoards(const AppOptions& opt) {
  std::vector<AutoplayBoard> boards;
  // Both ends are included: 3 to 5 gives three boards. A range that ends before it starts gives no
  // levels, which leaves the storm alone if it was asked for.
  for (int level = opt.levelFrom; level <= opt.levelTo; ++level) boards.push_back({level, ""});
  if (opt.storm) boards.push_back({0, kStormScene});
  return boards;
}

std::string AutoplayTableHeader() {
  // The column widths must stay equal to those in AutoplayTableRow, or the headings drift off
  // their values.
  return Format("%-6s %-8s %-4s %-4s %6s %6s %7s %10s %5s %16s %21s", "level", "scene", "bot", "won", "count",
                "shots", "frames", "falseLoss", "stars", "countAtWinPanel", "losePanelAfterSettle");
}

std::string AutoplayTableRow(const AutoplayRow& r) {
  // The count at the win panel, marked when the board had settled by then.
  std::string atWin = r.countAtWinPanel
                          ? Format("%d%s", *r.countAtWinPanel, r.winPanelOnSettledBoard ? " settled" : "")
                          : "-";
  std::string loseWait = r.losePanelAfterSettle ? Format("%.2f s", *r.losePanelAfterSettle) : "-";
  // A bonus board is no level.
  const std::string level = r.level > 0 ? std::to_string(r.level) : "-";
  return Format("%-6s %-8s %-4s %-4s %6d %6d %7lld %10lld %5d %16s %21s%s", level.c_str(),
                r.scene.empty() ? "-" : r.scene.c_str(), r.bot.c_str(), r.won ? "yes" : "no", r.count,
                r.shots, r.frames, r.falseLossFrames, r.stars, atWin.c_str(), loseWait.c_str(),
                r.finished ? "" : "  (did not finish)");
}

AutoplayRow AutoplayRowOf(int level, BotKind kind, const BotResult& r) {
  // The values are given by position, so their order must follow AutoplayRow's fields.
  AutoplayRow row{level,    r.scene,    BotKindName(kind), r.won, r.count, r.shots,
                  r.frames, r.finished, r.falseLossFrames};
  row.stars = r.stars;
  row.countAtWinPanel = r.countAtWinPanel;
  row.winPanelOnSettledBoard = r.winPanelOnSettledBoard;
  row.losePanelAfterSettle = r.losePanelAfterSettle;
  row.panelAfterLastShot = r.panelAfterLastShot;
  row.panelAfterSettle = r.panelAfterSettle;
  return row;
}

bool PlayAutoplayRun(const AppOptions& opt, AssetDatabase& assets, RunReport& report,
                     const AutoplayBoard& board, BotKind kind, int run, BotResult& result, long long& frames,
                     bool* stopped) {
  // A bonus board's scene comes before the --scene option, and the project's start scene is the
  // last resort.
  std::string start = !board.bonusScene.empty() ? board.bonusScene
                      : opt.scene.empty()       ? Project().startScene
                                                : opt.scene;
  long long limit = opt.frames > 0 ? opt.frames : kDefaultFrameLimit;
  // Levels share one start scene, so this stored number is what tells their runs apart; it has to
  // be set before the session starts.
  KeyValueStore::SetInt("levelKey", board.bonusScene.empty() ? board.level : 1);
  KeyValueStore::Flush();
  auto input = std::make_shared<ScriptedInput>();
  // Run k has the same seed on every board: with seed 10, three runs use 10, 11 and 12. The bot
  // and the session share it.
  uint64_t seed = opt.seed + static_cast<uint64_t>(run);
  AutoplayBot bot(kind, input, seed);
  Session session(opt, assets, input, seed);
  // The session is a local, so each return below detaches the report first, while the world still
  // exists.
  report.Attach(session.GetEngine().GetWorld());
  if (!session.Start(start)) {
    report.Detach(session.GetEngine().GetWorld());
    std::fprintf(stderr, "pearlfall: the start scene '%s' could not be loaded\n", start.c_str());
    return false;
  }
  frames = session.Run(
      limit,
      [&] {
        bot.AfterFrame();
        return bot.Done();
      },
      &report);
  report.Detach(session.GetEngine().GetWorld());
  result = bot.Result();
  // A stop that comes once the bot is done does not count, because that run is already complete.
  if (stopped) *stopped = session.Stopped() && !bot.Done();
  return true;
}

int RunAutoplay(const AppOptions& opt, AssetDatabase& assets, RunReport& report, std::FILE* out) {
  if (IsRunnerCourse(opt.scene)) return RunRunnerAutoplay(opt, assets, report, out);
  BotKind kind = BotKind::Aim;
  ParseBotKind(opt.autoplay, kind);
  long long totalFrames = 0;
  int unfinished = 0, won = 0, played = 0;
  bool stopped = false;
  std::fprintf(out, "%s\n", AutoplayTableHeader().c_str());
  for (const AutoplayBoard& board : AutoplayBoards(opt)) {
    for (int run = 0; run < opt.runs && !stopped; ++run) {
      BotResult r;
      long long frames = 0;
      // A scene that fails to load ends the whole range at once, without the closing line.
      if (!PlayAutoplayRun(opt, assets, report, board, kind, run, r, frames, &stopped)) return 1;
      totalFrames += frames;
      if (stopped) break;  // cut short: neither won nor stuck
      AutoplayRow row = AutoplayRowOf(board.level, kind, r);
      std::fprintf(out, "%s\n", AutoplayTableRow(row).c_str());
      std::fflush(out);
      report.AddAutoplay(row);
      ++played;
      if (r.won) ++won;
      if (!r.finished) ++unfinished;
    }
    if (stopped) break;
  }
  std::fprintf(out, "won %d of %d run(s)%s%s\n", won, played,
               unfinished ? Format(", %d did not finish", unfinished).c_str() : "",
               stopped ? "; stopped before the rest" : "");
  report.SetFrames(totalFrames);
  return unfinished ? 1 : 0;
}

}  // namespace pf

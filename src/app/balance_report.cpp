/*
 * Plays each board with each of the balance bots, boils the runs down to figures per board and
 * bot, holds those against fixed goals, and writes a Markdown page with a bar chart beside it.
 * RunBalance leads: it collects one BalanceRun per completed play, SummariseBalance groups and
 * sorts them, CheckBalanceGoals judges the summary, and BalanceMarkdown lays out both. The order
 * of kBalanceBots ties the parts together, since the summary's arrays, the columns with three
 * values and the chart's series are all indexed by it. A stopped session writes no page.
 */
#include "app/balance_report.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/autoplay_runs.h"
#include "app/bar_chart_png.h"
#include "core/render/capture.h"
#include "engine/assets/regular_file.h"

namespace pf {
namespace {

// Turns counted frames into seconds of play, so 90 frames are 1.5 s. This holds because RunBalance
// steps each play at the fixed headless rate.
constexpr double kFrameSeconds = 1.0 / 60;

// The goals a level set must meet.
constexpr double kAimMinWinPercent = 95;  // 19 of 20
// These limits are also spelled out in the goals' texts in CheckBalanceGoals, so a change here
// needs the same change there.
constexpr double kHumanFirstMinPercent = 90;
constexpr double kHumanLastMinPercent = 35;
constexpr double kHumanLastMaxPercent = 75;
constexpr double kHumanMaxRise = 15;
// A bonus board is a reward: the human-like bot wins it in most runs.
constexpr double kHumanBonusMinPercent = 50;
// The lose panel comes at most this long after the board has settled.
constexpr double kMaxLosePanelAfterSettle = 1.5;
// Stars: the aiming bot earns all three on most levels; the human-like bot
// earns each of one, two and three stars in at least this share of its runs.
constexpr double kHumanStarShareMin = 0.1;

// The position of a bot in kBalanceBots, which is also its place in LevelBalance::bots. A kind
// that is not in the list gives 0, the first bot's figures, and no error.
int BotIndex(BotKind kind) {
  for (int i = 0; i < kBalanceBotCount; ++i)
    if (kBalanceBots[i] == kind) return i;
  return 0;
}

// Takes its own copy, so sorting leaves the caller's list alone. An even count averages the middle
// two: 4, 1, 3, 2 gives 2.5. An empty list gives 0, which looks like a measured 0, so callers that
// must tell them apart keep a count as well.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Text past 511 characters is cut off, so the page's long paragraphs are joined as strings
// instead.
std::string Format(const char* fmt, auto... args) {
  char line[512];
  std::snprintf(line, sizeof line, fmt, args...);
  return line;
}

// Whole numbers without decimals, halves (medians of an even count) with one.
std::string Number(double v) {
  // The small tolerance lets a value that floating point left a hair off a whole number print as
  // whole. Other fractions are rounded to one decimal: 2 wins in 3 runs print as 66.7.
  return std::fabs(v - std::round(v)) < 1e-9 ? Format("%.0f", v) : Format("%.1f", v);
}

// Rounds to whole seconds before splitting off the minutes, so 59.6 s becomes 1:00 and not 0:60.
// Negative times count as zero.
std::string Clock(double seconds) {
  long s = std::lround(std::max(0.0, seconds));
  return Format("%ld:%02ld", s / 60, s % 60);
}

// The shortest and longest wait for the lose panel over a level's lost runs.
std::string LoseWaitRange(const LevelBalance& l) {
  // Set once a bot with lose panels has been seen; until then lo and hi hold no measurement, and
  // taking the minimum with their starting 0 would give a false shortest wait.
  bool any = false;
  double lo = 0, hi = 0;
  for (const BotBalance& b : l.bots) {
    if (!b.losePanels) continue;
    lo = any ? std::min(lo, b.minLosePanelAfterSettle) : b.minLosePanelAfterSettle;
    hi = any ? std::max(hi, b.maxLosePanelAfterSettle) : b.maxLosePanelAfterSettle;
    any = true;
  }
  if (!any) return "-";
  // Waits less than half a hundredth apart print as one figure: 0.501 and 0.503 give "0.50", while
  // 0.40 and 0.90 give both ends.
  return Format("%.2f", lo) + (hi - lo < 0.005 ? "" : Format("–%.2f", hi));
}

// The median count at the win panel over each bot's won runs (aiming /
// human-like / sky), "-" for a bot that won none.
std::string WinPanelCounts(const LevelBalance& l) {
  std::string out;
  for (const BotBalance& b : l.bots) {
    if (!out.empty()) out += " / ";
    // The number of win panels decides, not the median, because a median of 0 could also be a real
    // count.
    out += b.winPanels ? Number(b.medianCountAtWinPanel) : "-";
  }
  return out;
}

// The result points into the caller's list and is good only while that list is unchanged. It is
// null when the level was not played, which callers use to leave a goal out.
const LevelBalance* FindLevel(const std::vector<LevelBalance>& levels, int level) {
  for (const LevelBalance& l : levels)
    if (!l.IsBonus() && l.level == level) return &l;
  return nullptr;
}

// "level 7" or "Storm", as a goal's detail names the row.
std::string RowName(const LevelBalance& l) { return l.IsBonus() ? l.bonusScene : "level " + l.Label(); }

// The scene names must agree in either case. For a level both are empty and the number decides;
// for a bonus board the name alone is enough.
bool SameBoard(const LevelBalance& l, const BalanceRun& r) {
  return l.bonusScene == r.bonusScene && (l.IsBonus() || l.level == r.level);
}

}  // namespace

const BotBalance& LevelBalance::Of(BotKind kind) const { return bots[BotIndex(kind)]; }

std::string LevelBalance::Label() const { return IsBonus() ? bonusScene : std::to_string(level); }

// Works in two passes: the first makes one entry per board met in the runs, the second goes
// through all the runs again for each board and bot. The runs may therefore come in any order,
// apart from bonus boards, which keep the order of their first run.
std::vector<LevelBalance> SummariseBalance(const std::vector<BalanceRun>& runs) {
  std::vector<LevelBalance> levels;
  for (const BalanceRun& r : runs) {
    auto it =
        std::find_if(levels.begin(), levels.end(), [&](const LevelBalance& l) { return SameBoard(l, r); });
    if (it == levels.end()) {
      levels.push_back({});
      levels.back().level = r.bonusScene.empty() ? r.level : 0;
      levels.back().bonusScene = r.bonusScene;
      // Adding an entry can move the whole vector, which makes the old iterator invalid, so it is
      // taken afresh.
      it = levels.end() - 1;
    }
    // The first run that reports a scene name gives the board its scene; later runs do not replace
    // it.
    if (it->scene.empty()) it->scene = r.result.scene;
  }
  // The levels by number, then the bonus boards in the order played.
  std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
    // Two bonus boards compare as equal, so it is the stable sort that keeps their order.
    return a.IsBonus() != b.IsBonus() ? b.IsBonus() : !a.IsBonus() && a.level < b.level;
  });
  for (LevelBalance& level : levels) {
    for (int b = 0; b < kBalanceBotCount; ++b) {
      BotBalance& out = level.bots[b];
      std::vector<double> counts, spare, seconds, shots, stars, atWin, loseWaits;
      for (const BalanceRun& r : runs) {
        if (!SameBoard(level, r) || r.bot != kBalanceBots[b]) continue;
        ++out.runs;
        if (!r.result.finished) ++out.unfinished;
        if (r.result.won) ++out.wins;
        counts.push_back(r.result.count);
        // Goes below zero for a run that fell short: 40 pearls against a target of 50 gives -10.
        // Lost runs count towards the median too.
        spare.push_back(r.result.count - r.result.target);
        seconds.push_back(r.result.playFrames * kFrameSeconds);
        shots.push_back(r.result.shots);
        // A lost run earns nothing, whatever its result says. The clamp also keeps the value
        // within the four slots of starRuns, which it indexes below.
        const int earned = std::clamp(r.result.won ? r.result.stars : 0, 0, 3);
        stars.push_back(earned);
        ++out.starRuns[earned];
        out.lostPearls += r.result.lostPearls;
        out.falseLossFrames += r.result.falseLossFrames;
        out.errors += r.errors;
        if (r.result.countAtWinPanel) {
          atWin.push_back(*r.result.countAtWinPanel);
          // A panel is early only when both hold: the count is under the target and the board has
          // not settled. With a target of 50, a panel at 48 is early on a moving board and fine on
          // a settled one.
          if (*r.result.countAtWinPanel < r.result.target && !r.result.winPanelOnSettledBoard)
            ++out.earlyWinPanels;
        }
        if (r.result.losePanelAfterSettle) loseWaits.push_back(*r.result.losePanelAfterSettle);
      }
      // The number of measurements is kept beside the median so that the page can show "-" where
      // there were none.
      out.winPanels = static_cast<int>(atWin.size());
      out.medianCountAtWinPanel = Median(atWin);
      out.losePanels = static_cast<int>(loseWaits.size());
      // On an empty list min_element returns the end, which must not be read.
      if (!loseWaits.empty()) {
        out.minLosePanelAfterSettle = *std::min_element(loseWaits.begin(), loseWaits.end());
        out.maxLosePanelAfterSettle = *std::max_element(loseWaits.begin(), loseWaits.end());
      }
      out.winPercent = out.runs ? 100.0 * out.wins / out.runs : 0;
      out.medianCount = Median(counts);
      out.medianSpare = Median(spare);
      out.medianSeconds = Median(seconds);
      out.medianShots = Median(shots);
      out.medianStars = Median(stars);
    }
  }
  return levels;
}

// Each goal carries its text, whether it was met and a detail. Goals tied to certain boards are
// added only when those boards were played, so a shorter range is not marked down for levels it
// left out.
std::vector<BalanceGoal> CheckBalanceGoals(const std::vector<LevelBalance>& levels) {
  std::vector<BalanceGoal> goals;
  // Joins a description of each board that fails the test. An empty answer means that none failed,
  // so the same string serves as the verdict and as the goal's detail.
  auto misses = [&](auto&& fails, auto&& describe) {
    std::string detail;
    for (const LevelBalance& l : levels)
      if (fails(l)) detail += (detail.empty() ? "" : ", ") + describe(l);
    return detail;
  };
  // The climb from level to level leaves the bonus boards out.
  std::vector<const LevelBalance*> climb;
  // Holds pointers into levels, in the order given there. The comparisons of neighbours below rely
  // on SummariseBalance having sorted the levels by number.
  for (const LevelBalance& l : levels)
    if (!l.IsBonus()) climb.push_back(&l);

  std::string aim =
      misses([](const LevelBalance& l) { return l.Of(BotKind::Aim).winPercent < kAimMinWinPercent; },
             [](const LevelBalance& l) {
               return Format("%s: %s %%", RowName(l).c_str(), Number(l.Of(BotKind::Aim).winPercent).c_str());
             });
  goals.push_back({"Aiming bot wins every level in at least 95 % of its runs", aim.empty(), aim});

  std::string sky = misses([](const LevelBalance& l) { return l.Of(BotKind::Sky).wins > 0; },
                           [](const LevelBalance& l) {
                             return Format("%s: %d win(s)", RowName(l).c_str(), l.Of(BotKind::Sky).wins);
                           });
  goals.push_back({"Sky bot wins no level", sky.empty(), sky});

  // A range without level 1 gets no such goal, neither met nor missed. Level 12 is treated the
  // same way below.
  if (const LevelBalance* first = FindLevel(levels, 1)) {
    double p = first->Of(BotKind::Human).winPercent;
    goals.push_back({"Human-like bot wins level 1 in at least 90 % of its runs", p >= kHumanFirstMinPercent,
                     Format("level 1: %s %%", Number(p).c_str())});
  }
  if (const LevelBalance* last = FindLevel(levels, 12)) {
    double p = last->Of(BotKind::Human).winPercent;
    goals.push_back({"Human-like bot wins level 12 in 35 % to 75 % of its runs",
                     p >= kHumanLastMinPercent && p <= kHumanLastMaxPercent,
                     Format("level 12: %s %%", Number(p).c_str())});
  }
  std::string rises;
  // Compares each played level with the one before it, in percentage points: 60 % followed by 80 %
  // is a rise of 20 and misses the goal. A fall of any size passes, and a single level has nothing
  // to compare.
  for (size_t i = 1; i < climb.size(); ++i) {
    double rise = climb[i]->Of(BotKind::Human).winPercent - climb[i - 1]->Of(BotKind::Human).winPercent;
    if (rise > kHumanMaxRise)
      rises += (rises.empty() ? "" : ", ") +
               Format("level %d to %d: +%s", climb[i - 1]->level, climb[i]->level, Number(rise).c_str());
  }
  goals.push_back({"Human-like bot's win rate never rises by more than 15 points from one level to the next",
                   rises.empty(), rises});

  const LevelBalance* first = FindLevel(levels, 1);
  const LevelBalance* last = FindLevel(levels, 12);
  if (first && last) {
    // Medians over won and lost runs alike. The last level must be strictly lower; equal medians
    // miss the goal.
    double a = first->Of(BotKind::Aim).medianSpare, b = last->Of(BotKind::Aim).medianSpare;
    goals.push_back({"Aiming bot's pearls to spare fall from level 1 to level 12", b < a,
                     Format("level 1: %s, level 12: %s", Number(a).c_str(), Number(b).c_str())});
  }

  std::string bonus = misses(
      [](const LevelBalance& l) {
        return l.IsBonus() && l.Of(BotKind::Human).winPercent < kHumanBonusMinPercent;
      },
      [](const LevelBalance& l) {
        return Format("%s: %s %%", RowName(l).c_str(), Number(l.Of(BotKind::Human).winPercent).c_str());
      });
  // The list of levels is shorter than the list of boards only when a bonus board was played;
  // without one this goal would be met by default.
  if (climb.size() < levels.size())
    goals.push_back(
        {"Human-like bot wins every bonus board in at least 50 % of its runs", bonus.empty(), bonus});

  // The stars of the levels: a bonus board's bars are its own.
  int threeStarLevels = 0;
  int humanStars[4] = {}, humanRuns = 0;
  for (const LevelBalance* l : climb) {
    // With an even number of runs the median can be 2.5, which does not count as three stars.
    if (l->Of(BotKind::Aim).medianStars >= 3) ++threeStarLevels;
    const BotBalance& h = l->Of(BotKind::Human);
    for (int k = 0; k < 4; ++k) humanStars[k] += h.starRuns[k];
    humanRuns += h.runs;
  }
  if (!climb.empty()) {
    // Most means more than half: of 12 levels, 7 are enough and 6 are not. Doubling the count
    // avoids a division that would round down.
    goals.push_back({"Aiming bot earns three stars (median) on most levels",
                     2 * threeStarLevels > static_cast<int>(climb.size()),
                     Format("%d of %zu levels", threeStarLevels, climb.size())});
    // The share is taken over the runs of all levels together, not level by level: 240 runs need
    // at least 24 with one star, 24 with two and 24 with three. Without any run the goal is
    // missed.
    bool spread = humanRuns > 0;
    for (int k = 1; k <= 3; ++k)
      if (humanStars[k] < kHumanStarShareMin * humanRuns) spread = false;
    goals.push_back({"Human-like bot earns one, two and three stars, each in at least 10 % of its runs",
                     spread,
                     Format("3: %d, 2: %d, 1: %d, none: %d of %d runs", humanStars[3], humanStars[2],
                            humanStars[1], humanStars[0], humanRuns)});
  }

  // These totals cover every board and every bot, bonus boards included, so a single bad run
  // anywhere misses the goal.
  long long lost = 0, falseLoss = 0, errors = 0, unfinished = 0;
  for (const LevelBalance& l : levels)
    for (const BotBalance& b : l.bots) {
      lost += b.lostPearls;
      falseLoss += b.falseLossFrames;
      errors += b.errors;
      unfinished += b.unfinished;
    }
  std::string early = misses(
      [](const LevelBalance& l) {
        for (const BotBalance& b : l.bots)
          if (b.earlyWinPanels) return true;
        return false;
      },
      [](const LevelBalance& l) {
        int n = 0;
        for (const BotBalance& b : l.bots) n += b.earlyWinPanels;
        return Format("%s: %d", RowName(l).c_str(), n);
      });
  goals.push_back({"Every win panel shows at the target count or on a settled board", early.empty(), early});
  // A negative wait means that the panel came before the board had settled, and misses the goal
  // just as a wait over 1.5 s does. Bots without a lose panel are passed over, as their shortest
  // and longest waits were never measured.
  std::string loseWait = misses(
      [](const LevelBalance& l) {
        for (const BotBalance& b : l.bots)
          if (b.losePanels &&
              (b.minLosePanelAfterSettle < 0 || b.maxLosePanelAfterSettle > kMaxLosePanelAfterSettle))
            return true;
        return false;
      },
      [](const LevelBalance& l) { return Format("%s: %s s", RowName(l).c_str(), LoseWaitRange(l).c_str()); });
  goals.push_back(
      {"Every lose panel shows 0 to 1.5 s after the board has settled", loseWait.empty(), loseWait});
  // The detail of this goal and the next three is filled in even when the goal is met, so the page
  // then shows a zero in brackets.
  goals.push_back({"No pearl lost over the board's edge in any run", lost == 0, Format("%lld in all", lost)});
  goals.push_back({"No false-loss frame in any run", falseLoss == 0, Format("%lld in all", falseLoss)});
  goals.push_back(
      {"Nothing on the engine's error channel in any run", errors == 0, Format("%lld line(s)", errors)});
  goals.push_back({"Every run ends with a press of an end-panel button", unfinished == 0,
                   Format("%lld run(s) stuck", unfinished)});
  return goals;
}

// Builds the whole page as one string and writes nothing itself. The chart is linked by the name
// given, so RunBalance passes the bare file name and the picture must lie in the page's own
// folder.
std::string BalanceMarkdown(const std::vector<LevelBalance>& levels, const std::vector<BalanceGoal>& goals,
                            const std::string& chartFile, const std::string& command, int runsPerBot) {
  std::string md = "# Balance\n\n";
  md +=
      "Written by the program: `" + command + "`. Every level was played " + std::to_string(runsPerBot) +
      " times by each bot, from a fresh boot with the store at that level; run k of a level uses seed S + k. "
      "The aiming bot holds the pointer over a cup it can reach; the human-like bot reacts after a moment, "
      "lands a "
      "few tenths of a unit off the cup it means and mostly taps, now and then holding; the sky bot taps "
      "empty "
      "sky.\n\n";
  md += "![Win rate per level: aiming bot (pink), human-like bot (teal), sky bot (violet)](" + chartFile +
        ")\n\n";
  md += "Win rate per level: aiming bot (pink), human-like bot (teal), sky bot (violet).\n\n";
  md +=
      "Columns with three values give aiming / human-like / sky bot. Pearls: median counted by the "
      "collector. "
      "Spare: the aiming bot's median pearls over the target. Length: median seconds from the first tap to "
      "the "
      "level's end. Shots: median shots fired. Lost: pearls let go onto the board that went over its edge, "
      "all runs (the contents of a cup that a knocked neighbour pushes away unhit ride off inside it and are "
      "not counted). False "
      "loss: frames a lose panel showed in levels that ended won, all runs. Errors: lines on the engine's "
      "error "
      "channel, all runs. Stars: median stars earned (a lost run earns none). Win panel at: median count "
      "when the win panel showed, over the won runs. Lose panel (s): shortest–longest seconds from the board "
      "settling (no shot under way, no cup or pearl moving) to the lose panel, over the lost runs.\n\n";
  for (const LevelBalance& l : levels)
    if (l.IsBonus())
      md +=
          "Row " + l.bonusScene + ": the bonus board " + l.scene +
          ", reached from the start panel and played outside the levels' cycle. Each bot played it " +
          std::to_string(runsPerBot) +
          " times, from a fresh boot into the board (the game root first, then the board, as `--scene " +
          l.bonusScene +
          "` starts it), run k with seed S + k. It is judged as a level is (the aiming bot, the sky bot, "
          "the panels, lost pearls, false losses, errors, stuck runs), and the human-like bot must win it in "
          "at least half of its runs; the goals on level 1, level 12, the rise from level to level, the "
          "pearls to spare and the stars leave it out: its stars are earned by its own bars.\n\n";
  // The heading, the rule below it and each row's format must all keep the same 14 columns, or the
  // table breaks.
  md +=
      "| Level | Win aim | Win human | Win sky | Pearls | Spare | Length (s) | Shots | Stars | Lost | False "
      "loss | Win panel at | Lose panel (s) | Errors |\n";
  md += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const LevelBalance& l : levels) {
    const BotBalance &a = l.Of(BotKind::Aim), &h = l.Of(BotKind::Human), &s = l.Of(BotKind::Sky);
    long long lost = a.lostPearls + h.lostPearls + s.lostPearls;
    long long falseLoss = a.falseLossFrames + h.falseLossFrames + s.falseLossFrames;
    long long errors = a.errors + h.errors + s.errors;
    // The arguments must follow the format's order exactly, as nothing here ties a value to its
    // column by name. The strings made for them last until the call has returned, so their c_str()
    // pointers hold.
    md += Format(
        "| %s | %s %% | %s %% | %s %% | %s / %s / %s | %s | %s / %s / %s | %s / %s / %s | %s / %s / %s | "
        "%lld | %lld | %s | %s | %lld |\n",
        l.Label().c_str(), Number(a.winPercent).c_str(), Number(h.winPercent).c_str(),
        Number(s.winPercent).c_str(), Number(a.medianCount).c_str(), Number(h.medianCount).c_str(),
        Number(s.medianCount).c_str(), Number(a.medianSpare).c_str(), Number(a.medianSeconds).c_str(),
        Number(h.medianSeconds).c_str(), Number(s.medianSeconds).c_str(), Number(a.medianShots).c_str(),
        Number(h.medianShots).c_str(), Number(s.medianShots).c_str(), Number(a.medianStars).c_str(),
        Number(h.medianStars).c_str(), Number(s.medianStars).c_str(), lost, falseLoss,
        WinPanelCounts(l).c_str(), LoseWaitRange(l).c_str(), errors);
  }
  md += "\n## Stars\n\nRuns that earned 3, 2, 1 and no stars, all levels";
  md += std::any_of(levels.begin(), levels.end(), [](const LevelBalance& l) { return l.IsBonus(); })
            ? " (a bonus board's stars are earned by its own bars and show in its row only):\n\n"
            : ":\n\n";
  md += "| Bot | 3 stars | 2 stars | 1 star | none |\n|---|---|---|---|---|\n";
  // Adds up the star counts per bot over the levels only, so each row's four numbers sum to that
  // bot's runs on levels.
  for (int b = 0; b < kBalanceBotCount; ++b) {
    int spread[4] = {};
    for (const LevelBalance& l : levels)
      if (!l.IsBonus())
        for (int k = 0; k < 4; ++k) spread[k] += l.bots[b].starRuns[k];
    md += Format("| %s | %d | %d | %d | %d |\n", BotKindName(kBalanceBots[b]), spread[3], spread[2],
                 spread[1], spread[0]);
  }
  md += "\n## Goals\n\n";
  for (const BalanceGoal& g : goals)
    md += "- " + std::string(g.met ? "met" : "**missed**") + ": " + g.text +
          (g.detail.empty() ? "" : " (" + g.detail + ")") + "\n";
  return md;
}

// Rebuilds the command from the options, so the levels read "1-12", "1-12,storm" or just "storm"
// when the range is empty. The cast makes the seed fit %llu on platforms where the 64-bit type is
// a plain long.
std::string BalanceCommand(const AppOptions& opt) {
  std::string levels;
  if (opt.levelTo >= opt.levelFrom) levels = Format("%d-%d", opt.levelFrom, opt.levelTo);
  if (opt.storm) levels += levels.empty() ? "storm" : ",storm";
  return Format("pearlfall --autoplay --levels %s --runs %d --seed %llu --balance %s", levels.c_str(),
                opt.runs, static_cast<unsigned long long>(opt.seed), opt.balanceFile.c_str());
}

// The chart takes the page's path with its extension swapped: out/balance.md gives
// out/balance.png. A name without an extension gets .png added.
std::string BalanceChartPath(const std::string& markdownPath) {
  std::filesystem::path p(markdownPath);
  p.replace_extension(".png");
  return p.string();
}

// Returns 1 when an output cannot be written, a start scene does not load or a run got stuck.
// Missed goals show on the page but do not change the result, and a stopped session returns 0.
int RunBalance(const AppOptions& opt, AssetDatabase& assets, RunReport& report, std::FILE* out,
               std::FILE* progress) {
  // A page that cannot be written is found out before minutes of play (the
  // program checks every output before the first frame), and again here.
  for (const std::string& path : {opt.balanceFile, BalanceChartPath(opt.balanceFile)}) {
    if (std::string why = OutputPathTrouble(path); !why.empty()) {
      std::fprintf(stderr, "pearlfall: --balance %s: cannot be written: %s\n", path.c_str(), why.c_str());
      return 1;
    }
  }
  // The page's figures must not hang on the machine's speed: every play is
  // stepped at the fixed 1/60 s of a headless run, window or not (a window
  // drawn offscreen without a display steps at the speed it draws).
  AppOptions play = opt;
  play.headless = true;
  using Clock_ = std::chrono::steady_clock;
  const auto started = Clock_::now();
  const std::vector<AutoplayBoard> boards = AutoplayBoards(opt);
  const int boardCount = static_cast<int>(boards.size());
  const int total = boardCount * kBalanceBotCount * opt.runs;
  // The progress stream may be null, in which case no progress is printed.
  const bool terminal = progress && isatty(fileno(progress));
  std::vector<BalanceRun> runs;
  long long totalFrames = 0;
  int done = 0;
  bool stopped = false;
  for (int i = 0; i < boardCount && !stopped; ++i) {
    const AutoplayBoard& board = boards[i];
    for (BotKind bot : kBalanceBots) {
      for (int run = 0; run < opt.runs && !stopped; ++run) {
        if (progress) {
          double elapsed = std::chrono::duration<double>(Clock_::now() - started).count();
          // The average time per finished play is carried over to the rest: 30 of 120 plays in 60
          // s is 2 s each, so 180 s are left. Before the first play ends there is no average, and
          // the line shows "-:--".
          double left = done ? elapsed / done * (total - done) : 0;
          std::string what = board.bonusScene.empty() ? "level " + board.Label() : board.Label();
          std::string line = Format("balance: %s (%d of %d), %s run %d of %d, %s elapsed, %s left",
                                    what.c_str(), i + 1, boardCount, BotKindName(bot), run + 1, opt.runs,
                                    Clock(elapsed).c_str(), done ? Clock(left).c_str() : "-:--");
          // On a terminal one line is rewritten; in a log, a line per level and bot.
          if (terminal)
            std::fprintf(progress, "\r%-100s", line.c_str());
          else if (run == 0)
            std::fprintf(progress, "%s\n", line.c_str());
          // The line rewritten on a terminal has no line break, so without the flush it could stay
          // in the buffer while the play runs.
          std::fflush(progress);
        }
        BalanceRun r;
        r.level = board.level;
        r.bonusScene = board.bonusScene;
        r.bot = bot;
        // The report's error count runs on through all plays, so a play's own errors are the
        // difference: 4 before and 6 after gives 2.
        size_t errorsBefore = report.ErrorCount();
        long long frames = 0;
        if (!PlayAutoplayRun(play, assets, report, board, bot, run, r.result, frames, &stopped)) return 1;
        // Leaves only the loop over runs; the loop conditions then keep the other bots and boards
        // from playing. The cut-short play is counted nowhere, not even in the frames.
        if (stopped) break;
        r.errors = static_cast<int>(report.ErrorCount() - errorsBefore);
        totalFrames += frames;
        // Must come before the next line, which moves the result out of r.
        report.AddAutoplay(AutoplayRowOf(board.level, bot, r.result));
        runs.push_back(std::move(r));
        ++done;
      }
    }
  }
  // Set before the check for a stop, so that the report has the frames of the finished plays in
  // that case too.
  report.SetFrames(totalFrames);
  if (terminal) std::fprintf(progress, "\n");
  if (stopped) {
    // Half the plays would make a page that reads as a whole one.
    std::fprintf(stderr, "pearlfall: --balance: stopped after %d of %d plays; the page is not written\n",
                 done, total);
    return 0;
  }

  std::vector<LevelBalance> levels = SummariseBalance(runs);
  std::vector<BalanceGoal> goals = CheckBalanceGoals(levels);
  std::string command = BalanceCommand(opt);
  std::string chartPath = BalanceChartPath(opt.balanceFile);
  std::string md =
      BalanceMarkdown(levels, goals, std::filesystem::path(chartPath).filename().string(), command, opt.runs);

  BarChart chart;
  // Given in the order of kBalanceBots. The page's text names the colours pink, teal and violet
  // for the same bots, so the two must change together.
  const Color colors[kBalanceBotCount] = {
      {1.0f, 0.44f, 0.61f, 1}, {0.25f, 0.72f, 0.66f, 1}, {0.6f, 0.48f, 0.85f, 1}};
  for (int b = 0; b < kBalanceBotCount; ++b)
    chart.series.push_back({BotKindName(kBalanceBots[b]), colors[b], {}});
  for (const LevelBalance& l : levels) {
    std::string label = l.Label();  // the chart's font has capitals only
    // The characters pass as unsigned char because toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    chart.groupLabels.push_back(label);
    // Each series gets exactly one value per label, in the same order, so the bars stand over the
    // right board.
    for (int b = 0; b < kBalanceBotCount; ++b)
      chart.series[b].percents.push_back(static_cast<float>(l.bots[b].winPercent));
  }
  int result = 0;
  try {
    // The chart goes first: if writing it throws, the page is not written either, and so does not
    // link to a chart that failed.
    WriteAllBytes(chartPath, BarChartPng(chart));
    WriteAllBytes(opt.balanceFile, std::vector<uint8_t>(md.begin(), md.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pearlfall: could not write the balance page: %s\n", e.what());
    result = 1;
  }
  // The page is printed even when the files could not be written, so the figures of a long session
  // are not lost.
  std::fputs(md.c_str(), out);
  for (const LevelBalance& l : levels)
    for (const BotBalance& b : l.bots)
      if (b.unfinished) result = 1;
  return result;
}

}  // namespace pf

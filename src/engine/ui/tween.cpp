// The tween pool. Records live in one vector that only grows when more tweens
// run at once than ever before; finished records go on a free list and their
// generation moves on, so old handles read as not running.
//
// Timing: a tween never advances in the frame it was started (like a timed
// wait, it counts from the next frame), then each AdvanceAll adds the scaled
// frame time (the real one for real-time tweens). A step of zero time (time
// scale 0) changes nothing.
//
// Completion handlers run after every tween of the frame has advanced, so a
// handler may start, replace or cancel tweens without upsetting the walk.

#include "core/ui/tween.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "core/class_state.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/time.h"
#include "core/ui/ui.h"

namespace pf {
namespace {

enum class TweenProperty : uint8_t { AnchoredPosition, LocalScale };

struct TweenRecord {
  uint32_t generation = 1;
  bool running = false;
  bool started = false;  // the delay has passed and `from` is taken
  TweenProperty property = TweenProperty::AnchoredPosition;
  Ref<RectTransform> element;
  Ref<SceneObject> object;
  Vec3 from{}, to{};
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = Ease::NotSet;
  int loops = 1;  // < 0: forever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onComplete;
  int64_t startFrame = 0;
  uint32_t activeIndex = 0;  // position in Pool::active
};

struct Pool {
  std::vector<TweenRecord> records;  // slot 0 is never used: default handles are empty
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> active;
  std::vector<std::function<void()>> completions;  // due this frame
  Pool() {
    records.reserve(256);
    freeSlots.reserve(256);
    active.reserve(256);
    completions.reserve(64);
    records.emplace_back();
  }
};

Pool& GetPool() {
  static Pool pool;
  return pool;
}

TweenRecord* Find(uint32_t slot, uint32_t gen) {
  Pool& p = GetPool();
  if (slot == 0 || slot >= p.records.size()) return nullptr;
  TweenRecord& r = p.records[slot];
  return r.running && r.generation == gen ? &r : nullptr;
}

void Release(uint32_t slot) {
  Pool& p = GetPool();
  TweenRecord& r = p.records[slot];
  if (!r.running) return;
  uint32_t last = p.active.back();
  p.active[r.activeIndex] = last;
  p.records[last].activeIndex = r.activeIndex;
  p.active.pop_back();
  r.running = false;
  ++r.generation;
  r.element = {};
  r.object = {};
  r.onComplete = nullptr;
  p.freeSlots.push_back(slot);
}

bool SameTarget(const TweenRecord& r, TweenProperty property, const RefBase& target) {
  if (r.property != property) return false;
  return property == TweenProperty::AnchoredPosition ? static_cast<const RefBase&>(r.element) == target
                                                     : static_cast<const RefBase&>(r.object) == target;
}

TweenHandle Start(TweenProperty property, RectTransform* element, SceneObject* object, Vec3 to,
                  float duration) {
  Pool& p = GetPool();
  RefBase target = element ? RefBase(element) : RefBase(object);
  // A new tween of the same property of the same target replaces the old one.
  for (size_t i = p.active.size(); i-- > 0;) {
    uint32_t slot = p.active[i];
    if (SameTarget(p.records[slot], property, target)) Release(slot);
  }
  uint32_t slot;
  if (!p.freeSlots.empty()) {
    slot = p.freeSlots.back();
    p.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(p.records.size());
    p.records.emplace_back();
  }
  TweenRecord& r = p.records[slot];
  uint32_t gen = r.generation;
  r = TweenRecord{};
  r.generation = gen;
  r.running = true;
  r.property = property;
  r.element = element;
  r.object = object;
  r.to = to;
  r.duration = duration > 0 ? duration : 0;  // NaN and negatives read as instant
  r.startFrame = Time::FrameCount();
  r.activeIndex = static_cast<uint32_t>(p.active.size());
  p.active.push_back(slot);
  return TweenHandle(slot, gen);
}

Vec3 Read(RectTransform* e, SceneObject* o) {
  return e ? e->AnchoredPosition3D() : o->GetTransform().LocalScale();
}

void Write(RectTransform* e, SceneObject* o, Vec3 v) {
  if (e)
    e->SetAnchoredPosition3D(v);
  else
    o->GetTransform().SetLocalScale(v);
}

// The eased value at t of one loop; backwards loops of a yoyo mirror it.
Vec3 ValueAt(const TweenRecord& r, float t, bool backwards) {
  float k = EaseValue(r.ease, backwards ? 1 - t : t);
  if (k == 1) return r.to;  // exact ends, whatever the arithmetic does
  if (k == 0) return r.from;
  return r.from + (r.to - r.from) * k;
}

enum class StepResult { Running, Finished, TargetGone };

// Advances one tween by dt.
StepResult Step(TweenRecord& r, float dt, int64_t frame) {
  RectTransform* e = r.property == TweenProperty::AnchoredPosition ? r.element.Get() : nullptr;
  SceneObject* o = r.property == TweenProperty::LocalScale ? r.object.Get() : nullptr;
  if (!e && !o) return StepResult::TargetGone;
  if (!(dt > 0) || r.startFrame == frame) return StepResult::Running;
  r.elapsed += dt;
  if (r.elapsed < r.delay) return StepResult::Running;
  if (!r.started) {
    r.from = Read(e, o);
    r.started = true;
  }
  bool yoyo = r.loopType == LoopType::Yoyo;
  float run = r.elapsed - r.delay;
  // A zero-length tween has nothing to loop over: it ends at once.
  int loops = r.duration > 0 ? r.loops : 1;
  double cycles = r.duration > 0 ? std::floor(static_cast<double>(run) / r.duration) : 1;
  if (loops >= 0 && cycles >= loops) {
    Write(e, o, ValueAt(r, 1, yoyo && loops % 2 == 0));
    return StepResult::Finished;
  }
  float local = run - static_cast<float>(cycles * r.duration);
  bool backwards = yoyo && std::fmod(cycles, 2.0) == 1.0;
  // Forever-looping tweens keep their clock small so that it never loses
  // precision; an even number of loops keeps the yoyo's direction.
  if (loops < 0 && cycles >= 2) r.elapsed -= static_cast<float>(2 * r.duration * std::floor(cycles / 2));
  Write(e, o, ValueAt(r, local / r.duration, backwards));
  return StepResult::Running;
}

void RunCompletions() {
  Pool& p = GetPool();
  if (p.completions.empty()) return;
  // Handlers may finish more tweens only in a later frame (new tweens never
  // advance in the frame they start), so this list does not grow under us;
  // still, walk by index and clear after, as a handler may add to it.
  for (size_t i = 0; i < p.completions.size(); ++i) {
    std::function<void()> handler = std::move(p.completions[i]);
    try {
      handler();
    } catch (const std::exception& ex) {
      ReportError(std::string("tween completion handler failed: ") + ex.what());
    } catch (...) {
      ReportError("tween completion handler failed");
    }
  }
  p.completions.clear();
}

}  // namespace

bool TweenHandle::IsRunning() const { return Find(m_Slot, m_Gen) != nullptr; }

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenRecord* r = Find(m_Slot, m_Gen)) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (TweenRecord* r = Find(m_Slot, m_Gen)) {
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);  // no loops at all reads as one
    r->loopType = type == LoopType::Yoyo ? LoopType::Yoyo : LoopType::Restart;
  }
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (TweenRecord* r = Find(m_Slot, m_Gen)) r->unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> handler) {
  if (TweenRecord* r = Find(m_Slot, m_Gen)) r->onComplete = std::move(handler);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenRecord* r = Find(m_Slot, m_Gen)) {
    int k = static_cast<int>(ease);
    r->ease = k >= 0 && k < kEaseCount ? ease : Ease::Linear;
  }
  return *this;
}

void TweenHandle::Cancel() {
  if (Find(m_Slot, m_Gen)) Release(m_Slot);
}

TweenHandle Tween::MoveAnchored(RectTransform& element, Vec3 to, float duration) {
  return Start(TweenProperty::AnchoredPosition, &element, nullptr, to, duration);
}

TweenHandle Tween::Scale(SceneObject& object, Vec3 to, float duration) {
  return Start(TweenProperty::LocalScale, nullptr, &object, to, duration);
}

int Tween::RunningCount() { return static_cast<int>(GetPool().active.size()); }

void Tween::AdvanceAll(float scaledDt) { AdvanceAll(scaledDt, Time::UnscaledDeltaTime()); }

void Tween::AdvanceAll(float scaledDt, float realDt) {
  Pool& p = GetPool();
  int64_t frame = Time::FrameCount();
  // Backwards, so that a release (which moves the last entry into the freed
  // place) never skips an entry.
  for (size_t i = p.active.size(); i-- > 0;) {
    if (i >= p.active.size()) continue;
    uint32_t slot = p.active[i];
    TweenRecord& r = p.records[slot];
    StepResult result = Step(r, r.unscaled ? realDt : scaledDt, frame);
    if (result == StepResult::Running) continue;
    if (result == StepResult::Finished && r.onComplete) p.completions.push_back(std::move(r.onComplete));
    Release(slot);
  }
  RunCompletions();
}

void Tween::CancelAll() {
  Pool& p = GetPool();
  while (!p.active.empty()) Release(p.active.back());
}
PF_REGISTER_CLASS_STATE(Tween)

}  // namespace pf

/*
 * Keeps one table of slots that turns an index and generation back into an object pointer.
 * Object's constructor acquires a slot, and ReleaseHandle or the destructor gives it back; RefBase
 * copies the pair and resolves it at each use. Released slots form a list linked through nextFree,
 * where 0 marks the end because slot 0 is reserved.
 */
#include "core/object/handle.h"

#include <cassert>
#include <vector>

namespace pf {
namespace {
struct Slot {
  Object* target = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
struct Registry {
  std::vector<Slot> slots{1};  // slot 0 reserved: the empty handle
  uint32_t freeHead = 0;
  size_t live = 0;
};
Registry& Reg() {
  // Built on first use, so objects constructed during static initialisation find it ready.
  static Registry r;
  return r;
}
}  // namespace

void ThrowMissingReference(const char* typeName) {
  throw MissingReference(std::string("missing reference: the ") + typeName +
                         " this handle pointed at has been destroyed or was never set");
}

namespace handles {
uint32_t Acquire(Object* target, uint32_t& generationOut) {
  Registry& r = Reg();
  uint32_t index;
  if (r.freeHead) {
    index = r.freeHead;
    r.freeHead = r.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  assert(index != 0 && "slot 0 is the empty handle and is never handed out");
  assert(r.slots[index].target == nullptr && "a handed-out slot is free");
  r.slots[index].target = target;
  generationOut = r.slots[index].generation;
  ++r.live;
  return index;
}

void Release(uint32_t index) {
  Registry& r = Reg();
  assert(index != 0 && index < r.slots.size() && r.slots[index].target && "releasing a live slot");
  Slot& s = r.slots[index];
  s.target = nullptr;
  // A handle taken at generation 1 stops matching once its slot moves to 2, even after the slot is
  // reused.
  ++s.generation;
  // Wrapping skips 0, the generation that empty handles and released objects carry.
  if (s.generation == 0) s.generation = 1;
  s.nextFree = r.freeHead;
  r.freeHead = index;
  --r.live;
}

Object* Resolve(uint32_t index, uint32_t generation) {
  Registry& r = Reg();
  if (index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[index];
  return s.generation == generation ? s.target : nullptr;
}

size_t LiveCount() { return Reg().live; }
}  // namespace handles

RefBase::RefBase(const Object* target) {
  if (target) {
    m_Index = target->HandleIndex();
    m_Gen = target->HandleGeneration();
  }
}

Object::Object() { m_HandleIndex = handles::Acquire(this, m_HandleGen); }
Object::~Object() { ReleaseHandle(); }
void Object::ReleaseHandle() {
  if (m_HandleIndex) handles::Release(m_HandleIndex);
  // Clearing the index makes a second call do nothing, so the destructor can follow an early
  // release.
  m_HandleIndex = 0;
  m_HandleGen = 0;
}

}  // namespace pf

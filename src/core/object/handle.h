#pragma once
// Safe handles. Every scene object and component owns a slot in one registry;
// a handle names the slot and the generation it was taken at. When the target
// is destroyed the slot's generation moves on and every handle to it reads as
// empty. Dereferencing an empty handle throws MissingReference, which the
// engine catches at the entry point that used it, reports on the error
// channel, and the frame goes on.
//
// Invariant: slot 0 is never handed out, so a default handle is empty.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pf {

class Object;

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

namespace handles {
// Registry operations, used by Object itself.
uint32_t Acquire(Object* target, uint32_t& generationOut);
void Release(uint32_t index);
Object* Resolve(uint32_t index, uint32_t generation);
size_t LiveCount();
}  // namespace handles

// Type-independent part of a handle; what the scene loader writes into.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* target);
  Object* GetObject() const { return m_Index ? handles::Resolve(m_Index, m_Gen) : nullptr; }
  bool IsSet() const { return m_Index != 0; }  // was ever assigned (may be dead)
  void Reset() { m_Index = m_Gen = 0; }
  bool operator==(const RefBase& o) const { return m_Index == o.m_Index && m_Gen == o.m_Gen; }

 protected:
  uint32_t m_Index = 0;
  uint32_t m_Gen = 0;
};

// A typed safe handle. T derives from Object.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* target) : RefBase(target) {}  // NOLINT: implicit from a pointer, as a plain reference would be
  T* Get() const { return static_cast<T*>(GetObject()); }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) ThrowMissingReference(T::kTypeName);
    return p;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return RefBase::operator==(o); }
  bool operator==(const T* p) const { return Get() == p; }
};

// The base of everything a handle can point at.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint32_t HandleIndex() const { return m_HandleIndex; }
  uint32_t HandleGeneration() const { return m_HandleGen; }
  // Makes every handle to this object read as empty now, before the memory
  // goes (the world does this when destruction takes effect).
  void ReleaseHandle();

 private:
  uint32_t m_HandleIndex;
  uint32_t m_HandleGen;
};

}  // namespace pf

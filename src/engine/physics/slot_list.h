#pragma once
// The lists the physics systems keep their native records in.
//
// Each record remembers its place in a list in one of its own int fields
// (`Slot`): -1 while it is not listed, else its index. That makes adding and
// removing O(1): the last record moves into the place of the removed one, so
// the order of a list is its own and not the order records were added. A
// record may be in several lists at once, one slot field for each.
//
//   SlotList<T, &T::field>    lists records owned elsewhere;
//   OwnedSlots<T, &T::field>  owns its records: Make() creates one in place,
//                             Destroy() frees it.
//
// The invariant "a listed record's slot is its index" is checked by asserts
// in debug builds on every add, remove and membership test.

#include <cassert>
#include <memory>
#include <vector>

namespace pf {

template <class T, int T::*Slot, class Ptr>
class SlotVector {
 public:
  using iterator = typename std::vector<Ptr>::iterator;
  using const_iterator = typename std::vector<Ptr>::const_iterator;

  SlotVector() = default;
  SlotVector(const SlotVector&) = delete;
  SlotVector& operator=(const SlotVector&) = delete;
  ~SlotVector() { clear(); }

  size_t size() const { return m_Items.size(); }
  bool empty() const { return m_Items.empty(); }
  void reserve(size_t n) { m_Items.reserve(n); }
  T& operator[](size_t i) const { return *m_Items[i]; }
  iterator begin() { return m_Items.begin(); }
  iterator end() { return m_Items.end(); }
  const_iterator begin() const { return m_Items.begin(); }
  const_iterator end() const { return m_Items.end(); }

  bool Contains(const T& item) const {
    int slot = item.*Slot;
    if (slot < 0) return false;
    assert(static_cast<size_t>(slot) < m_Items.size() && &*m_Items[slot] == &item &&
           "a listed record's slot is its index in the list");
    return true;
  }

  // Takes the record at the end of the list; it must not be listed yet.
  T& Add(Ptr item) {
    T& ref = *item;
    assert(ref.*Slot == -1 && "a record is added to a list once");
    ref.*Slot = static_cast<int>(m_Items.size());
    m_Items.push_back(std::move(item));
    return ref;
  }

  // Unlists the record (nothing when it is not listed) and hands it back.
  Ptr Remove(T& item) {
    if (!Contains(item)) return Ptr{};
    size_t slot = static_cast<size_t>(item.*Slot);
    Ptr out = std::move(m_Items[slot]);
    if (slot + 1 != m_Items.size()) {
      m_Items[slot] = std::move(m_Items.back());
      (*m_Items[slot]).*Slot = static_cast<int>(slot);
    }
    m_Items.pop_back();
    item.*Slot = -1;
    return out;
  }

  // Unlists (and, when owned, frees) every record.
  void clear() {
    for (Ptr& p : m_Items) (*p).*Slot = -1;
    m_Items.clear();
  }

 protected:
  std::vector<Ptr> m_Items;
};

template <class T, int T::*Slot>
using SlotList = SlotVector<T, Slot, T*>;

template <class T, int T::*Slot>
class OwnedSlots : public SlotVector<T, Slot, std::unique_ptr<T>> {
 public:
  T& Make() { return this->Add(std::make_unique<T>()); }
  void Destroy(T& item) {
    assert(this->Contains(item) && "only a record this list made is destroyed by it");
    this->Remove(item);
  }
};

}  // namespace pf

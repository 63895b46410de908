#include "engine/physics/library_pool.h"

namespace pf {
namespace {

// Free blocks a library's pool keeps before it gives the rest back.
constexpr size_t kRetainCap = size_t{8} << 20;

template <PhysicsLibrary>
RecyclingPool& PoolFor() {
  static RecyclingPool* pool = new RecyclingPool(kRetainCap);
  return *pool;
}

}  // namespace

RecyclingPool& LibraryPool(PhysicsLibrary library) {
  return library == PhysicsLibrary::Box2D ? PoolFor<PhysicsLibrary::Box2D>()
                                          : PoolFor<PhysicsLibrary::Bullet>();
}

}  // namespace pf

#pragma once
// The reference of every component type a scene file can place, made from the
// same field declarations the loader reads: field names, kinds, enumeration
// names and defaults, and the operations event bindings may call. Written by
// `pearlfall --components` into docs/components.md.

#include <string>

namespace pf {

std::string ComponentReferenceMarkdown();

}  // namespace pf

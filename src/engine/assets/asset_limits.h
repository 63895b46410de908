#pragma once
// The sizes of content the engine takes. Each is far above what the shipped
// game uses and low enough that a broken or hostile file is refused before
// it can take the machine's memory or stack; each is checked at load and by
// --validate, and the refusal names the file and the JSON path (see
// docs/errors.md).

#include <cstddef>

namespace pf {

// How deep objects may nest (roots are at depth 1), counting the objects of
// templates they instance: far above any shipped scene (6), and low enough
// that every walk of a tree stays well inside the stack.
inline constexpr int kMaxObjectDepth = 128;
// The objects one scene or template file may hold, counted with every object
// its template instances copy in, before any is copied. The largest shipped
// scene (the street) holds 531; 100,000 live objects take about 50 MB.
inline constexpr size_t kMaxSceneObjects = 100000;
// How many templates deep instances may reach: a scene instancing A whose
// file instances B is 2 deep, as the deepest shipped content is.
inline constexpr int kMaxTemplateNesting = 16;
// The largest scene, template, material, animation or project file read.
// The largest shipped one (the street) is 104 KB; JSON of 4 MiB parses into
// at most a few hundred MB.
inline constexpr size_t kMaxAssetFileBytes = size_t{4} << 20;

}  // namespace pf

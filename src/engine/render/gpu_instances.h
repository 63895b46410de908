#pragma once
// What the instanced passes (meshes, sprites, UI) share when they hand a
// frame's instance records to the GPU: colours written into a record, the
// per-instance attributes of a vertex array, the streamed upload, the count
// of each draw in the frame's figures, and the depth and blend states they
// draw with.

#include <cstddef>
#include <vector>

#include "core/math/color.h"
#include "engine/render/gl_api.h"
#include "engine/render/view_state.h"

namespace pf {

inline void WriteColor(float out[4], Color c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Points `vec4Count` consecutive vec4 attributes, from `firstLocation` on, at
// the records of the buffer bound to GL_ARRAY_BUFFER, `stride` bytes apart,
// advancing once per instance. The vertex array to set up is bound.
void SetInstanceAttributes(GLuint firstLocation, int vec4Count, size_t stride);

// Streams a frame's records into the buffer bound to GL_ARRAY_BUFFER,
// replacing what it held.
template <class Instance>
void UploadInstances(const std::vector<Instance>& instances) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
               instances.data(), GL_STREAM_DRAW);
}

inline void CountInstancedDraw(DrawStats& stats, size_t instanceCount) {
  ++stats.drawCalls;
  stats.instances += static_cast<int>(instanceCount);
}

// Depth-tested against what is nearer or as near; `writeDepth` lays this
// draw's depth down for what comes after.
void UseDepthTest(bool writeDepth);
// Colour blended over what is drawn by its alpha; the frame's alpha adds up
// as layers of coverage do.
void UseCoverageBlend();

}  // namespace pf

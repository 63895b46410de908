/*
 * Owns the GL objects behind the frame target, render textures and uploaded textures, and copies
 * one target into another. Targets are made on first use and remade when their size or depth
 * format no longer fits, which loses their contents. A render texture and its target point at each
 * other, so both links are cut when either goes away. The calls need a current GL context,
 * destruction included, and several leave their framebuffer or texture bound.
 */
#include "engine/render/render_device.h"

#include <algorithm>

#include "core/render/capture.h"

namespace pf {

namespace {
// Makes the triangle from the vertex number alone: p is (0,0), (2,0) and (0,2), which lands at
// (-1,-1), (3,-1) and (-1,3) in clip space. The viewport is the part where p runs from 0 to 1, so
// v_Uv covers the source once at scale 1 and offset 0.
const char* kBlitVertex = R"(uniform vec4 u_ScaleOffset;
out vec2 v_Uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_Uv = p * u_ScaleOffset.xy + u_ScaleOffset.zw;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kBlitFragment = R"(uniform sampler2D u_Source;
in vec2 v_Uv;
out vec4 o_Color;
void main() { o_Color = texture(u_Source, v_Uv); })";
}  // namespace

RenderDevice::RenderDevice() = default;

RenderDevice::~RenderDevice() {
  Destroy(m_Frame);
  for (auto& t : m_Targets) {
    // The render texture may outlive the device, so its pointer is cleared before the target is
    // freed.
    if (t->owner) t->owner->native = nullptr;
    Destroy(*t);
  }
  for (auto& [texture, id] : m_Textures) glDeleteTextures(1, &id);
  m_BlitProgram.Destroy();
  if (m_EmptyVao) glDeleteVertexArrays(1, &m_EmptyVao);
}

bool RenderDevice::Init() {
  // Core profiles refuse to draw without a bound vertex array, even when the shader reads no
  // attributes.
  glGenVertexArrays(1, &m_EmptyVao);
  if (!m_BlitProgram.Build("blit", kBlitVertex, kBlitFragment)) return false;
  m_BlitScaleOffset = m_BlitProgram.Uniform("u_ScaleOffset");
  return true;
}

void RenderDevice::Create(NativeRenderTarget& t, int width, int height, int depthBits) {
  // Sizes below 1 are raised to 1, as a framebuffer with an empty attachment is incomplete. The
  // raised size is the one stored.
  t.width = std::max(1, width);
  t.height = std::max(1, height);
  t.depthBits = depthBits;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  // With 0 depth bits there is no depth buffer; up to 16 gives a 16-bit one, and more gives 24
  // bits with stencil. The storage format and the attachment point have to change together.
  if (depthBits > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          t.width, t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              depthBits > 16 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, t.depth);
  }
  // New storage has undefined contents, so it starts as opaque black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | (depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
}

void RenderDevice::Destroy(NativeRenderTarget& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroed names make a second Destroy harmless and tell FrameSizedTo and TargetOf to create the
  // target again.
  t.framebuffer = t.color = t.depth = 0;
}

NativeRenderTarget& RenderDevice::FrameSizedTo(int width, int height) {
  if (!m_Frame.framebuffer || m_Frame.width != width || m_Frame.height != height) {
    Destroy(m_Frame);
    Create(m_Frame, width, height, 24);
  }
  return m_Frame;
}

NativeRenderTarget& RenderDevice::TargetOf(RenderTexture& rt) {
  NativeRenderTarget* t = rt.native;
  if (!t) {
    // Each target has its own allocation, so rt.native stays valid when the vector grows or loses
    // other entries.
    m_Targets.push_back(std::make_unique<NativeRenderTarget>());
    t = m_Targets.back().get();
    t->owner = &rt;
    rt.native = t;
  }
  // Compares with the raised size that Create stores: a width of 0 is kept as 1, and a plain
  // comparison would remake the target on each call and lose its picture.
  if (!t->framebuffer || t->width != std::max(1, rt.width) || t->height != std::max(1, rt.height) ||
      t->depthBits != rt.depthBits) {
    Destroy(*t);
    Create(*t, rt.width, rt.height, rt.depthBits);
  }
  return *t;
}

void RenderDevice::ReleaseTarget(RenderTexture& rt) {
  for (size_t i = 0; i < m_Targets.size(); ++i)
    if (m_Targets[i]->owner == &rt) {
      Destroy(*m_Targets[i]);
      m_Targets.erase(m_Targets.begin() + static_cast<long>(i));
      break;
    }
  rt.native = nullptr;
}

// Finds the GL name by the texture's address and sends the pixels again on each call, so changed
// pixels reach the GPU under the same name. The texture is left bound.
GLuint RenderDevice::UploadTexture(const Texture2D& texture) {
  GLuint id = 0;
  for (auto& [t, name] : m_Textures)
    if (t == &texture) id = name;
  if (!id) {
    glGenTextures(1, &id);
    m_Textures.emplace_back(&texture, id);
  }
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed: an RGB row 3 pixels wide has 9 bytes, but the default alignment of 4
  // would make GL step 12. The default is put back below for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum format = texture.Channels() == 4 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, texture.Channels() == 4 ? GL_RGBA8 : GL_RGB8, texture.Width(),
               texture.Height(), 0, format, GL_UNSIGNED_BYTE, texture.Pixels().data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them; without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return id;
}

void RenderDevice::ReleaseTexture(const Texture2D& texture) {
  for (size_t i = 0; i < m_Textures.size(); ++i)
    if (m_Textures[i].first == &texture) {
      glDeleteTextures(1, &m_Textures[i].second);
      m_Textures.erase(m_Textures.begin() + static_cast<long>(i));
      return;
    }
}

// `src` and `dst` must be different targets, since sampling the texture being drawn into is
// undefined. A scaleY of -1 with an offsetY of 1 flips the picture: v runs from 1 down to 0. `dst`
// stays bound afterwards, with the viewport set to its size.
void RenderDevice::Blit(const NativeRenderTarget& src, NativeRenderTarget& dst, float scaleX, float scaleY,
                        float offsetX, float offsetY) {
  glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
  glViewport(0, 0, dst.width, dst.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  m_BlitProgram.Use();
  glUniform4f(m_BlitScaleOffset, scaleX, scaleY, offsetX, offsetY);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, src.color);
  glUniform1i(m_BlitProgram.Uniform("u_Source"), 0);
  DrawFullScreenTriangle();
}

void RenderDevice::DrawFullScreenTriangle() {
  glBindVertexArray(m_EmptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace pf

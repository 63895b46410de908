#pragma once
// Cameras look along their object's +z. Screen positions are pixels, origin
// bottom-left.

#include "core/math/color.h"
#include "core/math/mat4.h"
#include "core/object/component.h"
#include "core/physics/physics3d.h"

namespace pf {

class RenderTexture;

enum class Projection : int32_t { Perspective, Orthographic };

class Camera : public Component {
  PF_COMPONENT(Camera)
 public:
  Projection projection =
      Projection::Perspective;               // perspective uses fieldOfView, orthographic orthographicSize
  float fieldOfView = 60;                    // vertical, degrees
  float orthographicSize = 5;                // half the visible height, world units
  float nearClip = 0.3f;                     // nearest drawn distance along +z, world units
  float farClip = 1000;                      // farthest drawn distance along +z, world units
  Color clearColor{0.19f, 0.30f, 0.47f, 1};  // the background it clears to first
  bool clearDepthOnly = false;               // draw over cameras of lower depth
  int depth = 0;                             // lower draws first
  RenderTexture* targetTexture = nullptr;    // null: the screen

  // The main camera: the first enabled camera whose object is tagged
  // "MainCamera", else the first enabled camera.
  static Camera* Main();

  float Aspect() const;  // of its target
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Ray ScreenPointToRay(Vec3 screen) const;
  // screen.z is the distance from the camera along its forward axis.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // z of the result: distance along the forward axis.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  int PixelWidth() const;
  int PixelHeight() const;

  void OnEnable() override;
  void OnDisable() override;
};

class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);  // the window or headless target
};

// A directional light for lit materials; the first enabled one is used.
class Light : public Component {
  PF_COMPONENT(Light)
 public:
  Color color{1, 1, 1, 1};               // the light's colour
  float intensity = 1;                   // multiplies the colour; 0: dark
  Color ambient{0.35f, 0.35f, 0.4f, 1};  // the light every lit surface gets from all sides

  // The light shines along its object's +z.
  Vec3 Direction() const;
  // The first enabled light, or null (drawing then uses a default light).
  static Light* Main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pf

#pragma once
// UI: canvases (screen space, scaled from a reference resolution, or world
// space), rect layout, panels and images, texts, the animated text display
// and buttons. UI does not consume the pointer: components still see it.

#include <functional>
#include <string>
#include <vector>

#include "core/fields/field_types.h"
#include "core/math/color.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

enum class CanvasMode : int32_t { ScreenSpace, WorldSpace };

class Canvas : public Component {
  PF_COMPONENT(Canvas)
 public:
  CanvasMode renderMode = CanvasMode::ScreenSpace;
  Vec2 referenceResolution{1080, 1920};
  int sortOrder = 0;
  // Screen space: canvas units per pixel follow the reference (match width
  // and height halfway). World space: canvas units are scaled by the
  // object's transform, 1 unit = `worldUnitsPerPixel` world units.
  float worldUnitsPerPixel = 0.01f;
  float ScaleFactor() const;  // screen pixels per canvas unit (screen space)
};

// Layout of a UI element relative to its parent rect (or the canvas).
class RectTransform : public Component {
  PF_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec3 anchoredPosition{};  // x, y in canvas units; z the anchored depth
  Vec2 sizeDelta{100, 100};

  Vec2 AnchoredPosition() const { return {anchoredPosition.x, anchoredPosition.y}; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition.x = p.x; anchoredPosition.y = p.y; }
  void SetAnchoredPosition3D(Vec3 p) { anchoredPosition = p; }
  // The element's rectangle in its canvas's units (origin bottom-left of the
  // canvas), before the object's scale: x, y, width, height.
  Vec4 CanvasRect() const;
  // Screen-pixel rectangle (screen-space canvases), including scale.
  Vec4 ScreenRect() const;
  Canvas* GetCanvas() const;
  bool ContainsScreenPoint(Vec2 screen) const;
};

enum class ImageShape : int32_t { Rect, RoundedRect, Circle, Star, Heart, Face };
enum class FillMethod : int32_t { None, Horizontal };

class Image : public Component {
  PF_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 24;  // canvas units, RoundedRect
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;     // 0..1, horizontal from the left
  bool raycastTarget = true;
};

enum class TextAlign : int32_t { Left, Center, Right };

class Text : public Component {
  PF_COMPONENT(Text)
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 48;  // canvas units (line height)
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
};

// Shows a string on the Text of its object with an entry animation: every
// new text replays a short pop of scale per character.
class AnimatedText : public Component {
  PF_COMPONENT(AnimatedText)
 public:
  float characterDelay = 0.03f;  // seconds between characters
  float popDuration = 0.18f;
  float popScale = 1.6f;

  void ShowText(const std::string& text);
  const std::string& CurrentText() const;
  // Scale of character i right now (1 when settled); drawing reads it.
  float CharacterScale(size_t i) const;
  void Update() override;

 private:
  float m_Elapsed = 1e9f;
  std::string m_Fallback;
};

// A click is a press and a release on the same button (the primary pointer
// going down over it, then up over it).
class Button : public Component {
  PF_COMPONENT(Button)
 public:
  bool interactable = true;
  EventBinding onClick;  // persistent calls from the scene

  using ClickHandler = std::function<void()>;
  int AddClickHandler(ClickHandler handler);  // registered at run time
  void RemoveClickHandler(int id);
  void RemoveAllClickHandlers();
  // Invokes the scene's calls, then the run-time handlers, in order.
  void Click();
  bool IsPressed() const { return m_Pressed; }

  // UI phase of the frame loop.
  void ProcessPointer(bool down, bool up, Vec2 position);
  void OnDisable() override;

 private:
  struct Handler {
    int id;
    ClickHandler fn;
  };
  std::vector<Handler> m_Handlers;
  int m_NextId = 1;
  bool m_Pressed = false;
};

}  // namespace pf

#pragma once
// UI: canvases (screen space, scaled from a reference resolution, or world
// space), rect layout, panels and images, texts, the animated text display
// and buttons. UI does not consume the pointer: components still see it.
//
// Coordinates (docs/ui.md has the whole layout rule):
//   canvas units  the canvas's own units; public rects put the origin at the
//                 canvas's bottom-left corner.
//   screen pixels origin bottom-left, as the pointer.
// A UI element is a scene object with a RectTransform below an object with a
// Canvas. Its Transform's local position is kept equal to the pivot's place in
// the parent rect (relative to the parent's pivot, canvas units), so game code
// may move an element through its anchored position or through its transform.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/fields/field_types.h"
#include "core/math/color.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class World;
class Camera;

enum class CanvasMode : int32_t { ScreenSpace, WorldSpace };

class Canvas : public Component {
  PF_COMPONENT(Canvas)
 public:
  CanvasMode renderMode = CanvasMode::ScreenSpace;  // over the screen, or a panel placed in the world
  Vec2 referenceResolution{1080, 1920};             // the canvas's width and height in canvas units
  int sortOrder = 0;                                // higher draws later (on top) and takes the pointer first
  // Screen space: the canvas covers the screen; screen pixels per canvas unit
  // match width and height halfway (the geometric mean of the two ratios).
  // World space: the canvas is `referenceResolution` units big (or the size
  // of a RectTransform on the canvas object), centred on the object, and a
  // canvas unit is `worldUnitsPerPixel` world units in the object's space.
  float worldUnitsPerPixel = 0.01f;

  bool IsWorldSpace() const { return renderMode == CanvasMode::WorldSpace; }
  float ScaleFactor() const;  // screen pixels per canvas unit (screen space; 1 in world space)
  Vec2 Size() const;          // canvas units
  // A canvas point (origin bottom-left; depth along the canvas's -z toward
  // the viewer, world space only) as a world point.
  Vec3 CanvasToWorld(Vec2 canvasPoint, float depth = 0) const;
  // A canvas point as screen pixels (world space: through the main camera).
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  // World space: whether a camera sees the canvas from its forward (+z)
  // side. A canvas reads correctly from its back, so from that side it is
  // drawn (and pressed) mirrored about its vertical centre line and reads
  // the same from both sides. Orthographic cameras decide by their view
  // direction, perspective ones by where they are.
  static bool SeenFromForwardSide(Vec3 canvasCentre, Vec3 canvasForward, Vec3 cameraPosition,
                                  Vec3 cameraForward, bool orthographic);
  bool SeenFromForwardSide(const Camera& camera) const;
};

// Layout of a UI element relative to its parent rect (or the canvas).
class RectTransform : public Component {
  PF_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, a fraction (0 to 1) of the parent's rect
  Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor, a fraction of the parent's rect
  Vec2 pivot{0.5f, 0.5f};      // the point it is placed, scaled and turned by, a fraction of its own rect
  Vec3 anchoredPosition{};     // x, y in canvas units; z the anchored depth
  Vec2 sizeDelta{100, 100};    // its size beyond the anchors' span, canvas units (equal anchors: the size)

  // Reading through these (rather than the field) sees a move made through
  // the transform; setting the anchored position moves the transform at once.
  Vec2 AnchoredPosition() const;
  Vec3 AnchoredPosition3D() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchoredPosition3D(Vec3 p);
  // Size of the element in its own (unscaled) units.
  Vec2 RectSize() const;
  // The element's rectangle as drawn, in its canvas's units (origin
  // bottom-left of the canvas): x, y, width, height. The local scales of the
  // element and of its UI ancestors are applied around their pivots.
  Vec4 CanvasRect() const;
  // The drawn rectangle in screen pixels. World-space canvases: the bounding
  // box of the projected corners (main camera).
  Vec4 ScreenRect() const;
  // Product of the local scales of the element and its UI ancestors (x, y):
  // texts are drawn at fontSize × this × the canvas scale factor.
  Vec2 CanvasScale() const;
  // World-space canvases: the drawn corners in world space, in the order
  // bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 out[4]) const;
  Canvas* GetCanvas() const;
  bool ContainsScreenPoint(Vec2 screen) const;

  void OnEnable() override;

 private:
  friend class UILayout;
  // The anchored position and the transform position last made to agree.
  Vec3 m_SyncedAnchored{};
  Vec3 m_SyncedLocal{};
  bool m_Synced = false;
};

enum class ImageShape : int32_t { Rect, RoundedRect, Circle, Star, Heart, Face, Drop, Bolt };

template <class S>
class StructBuilder;

// The expression of an image of shape Face, made of parts drawn as signed
// distances, so they stay crisp at any size. Scene files write it as
//   "face": {"eyes": "Heart", "mouth": "Open", "tear": true}
// and every part left out keeps its default (dot eyes and a smile).
enum class FaceEyes : int32_t { Dot, Arc, Heart, Star, Cross };
enum class FaceMouth : int32_t { Smile, Frown, Open, Flat, Wavy, Kiss };
enum class FaceBrows : int32_t { None, Angry, Worried };

struct FaceExpression {
  static constexpr const char* kStructName = "FaceExpression";
  static void DescribeFields(StructBuilder<FaceExpression>& b);

  FaceEyes eyes = FaceEyes::Dot;       // how both eyes are drawn
  FaceMouth mouth = FaceMouth::Smile;  // how the mouth is drawn
  FaceBrows brows = FaceBrows::None;   // the brows' mood; None: no brows
  bool tear = false;                   // a drop under the left eye
  bool sweat = false;                  // a drop at the right temple
  bool blush = false;                  // pink cheeks

  // The extras as bits, in the order tear, sweat, blush (what the drawing reads).
  int ExtraBits() const { return (tear ? 1 : 0) | (sweat ? 2 : 0) | (blush ? 4 : 0); }
};
enum class FillMethod : int32_t { None, Horizontal };

class Image : public Component {
  PF_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};                   // fill colour and opacity
  ImageShape shape = ImageShape::Rect;       // the shape drawn in the rect
  float cornerRadius = 24;                   // canvas units, RoundedRect
  FillMethod fillMethod = FillMethod::None;  // Horizontal: draw only fillAmount of the width
  float fillAmount = 1;                      // 0..1, horizontal from the left
  bool raycastTarget = true;                 // not read: only buttons take the pointer
  FaceExpression face;                       // shape Face only

  // The part of `rect` (x, y, w, h) that is drawn: with a horizontal fill the
  // left fillAmount of it (clamped to 0..1), otherwise all of it.
  Vec4 FilledRect(Vec4 rect) const;
};

enum class TextAlign : int32_t { Left, Center, Right };

class Text : public Component {
  PF_COMPONENT(Text)
 public:
  std::string text;                         // the words shown (UTF-8; "\n" breaks a line)
  Color color{1, 1, 1, 1};                  // letter colour and opacity
  float fontSize = 48;                      // canvas units (line height)
  TextAlign alignment = TextAlign::Center;  // each line against the rect's left, middle or right
  bool bold = false;                        // the bold face
  Color outlineColor{0, 0, 0, 0};           // the outline around the letters; transparent: none
  float outlineWidth = 0;                   // outline thickness, canvas units (0: none; a few pixels at most)
};

// Shows a string on the Text of its object with an entry animation: a new
// text makes its characters pop (swell to popScale and settle back), one
// after another characterDelay apart. Only characters that changed pop; one
// that stays as it was keeps its size, and no character is ever drawn
// smaller than its resting size, so a number that changes every frame (a
// count filling up) stays readable at every frame. Showing the same text
// again replays the pop of the whole string, unless it is still popping.
// Characters are counted in code points (UTF-8). The pop runs on real time
// so that a hit pause or a slow-motion window does not freeze the HUD.
class AnimatedText : public Component {
  PF_COMPONENT(AnimatedText)
 public:
  float characterDelay = 0.03f;  // seconds between characters
  float popDuration = 0.18f;     // real seconds a new character swells and settles back
  float popScale = 1.6f;         // the largest a popping character grows, times its size

  void ShowText(const std::string& text);
  const std::string& CurrentText() const;
  // Scale of character i right now: 1 at rest (before its pop, and once it
  // has settled), up to popScale during its pop. Drawing reads it.
  float CharacterScale(size_t i) const;
  // True while any character is still popping or waiting to pop.
  bool IsAnimating() const;
  void OnCreate() override;
  void Update() override;

 private:
  bool Popping(size_t i) const;  // waiting for or inside its pop

  double m_Clock = 0;               // real seconds since the display began
  std::vector<uint32_t> m_Shown;    // code points of the text shown last
  std::vector<double> m_PopStarts;  // per code point: when its pop begins
  std::vector<uint32_t> m_Scratch;  // the new text while it is compared
  std::string m_Fallback;
};

// A click is a press and a release on the same button (the primary pointer
// going down over it, then up over it). The UI system decides which button is
// under the pointer; see ArmOrClick.
class Button : public Component {
  PF_COMPONENT(Button)
 public:
  bool interactable = true;  // off: presses on it do nothing
  EventBinding onClick;      // persistent calls from the scene

  // Room for a few run-time handlers, taken with the scene: a button whose
  // panel first shows at the end of a level registers its handler then
  // without touching the heap.
  Button() { m_Handlers.reserve(4); }

  // Raised at every click of any button, before the button's own calls (the
  // game's press sound listens here).
  static Event<Button&> OnAnyClick;
  static void ResetClassState();  // core/class_state.h

  using ClickHandler = std::function<void()>;
  int AddClickHandler(ClickHandler handler);  // registered at run time; returns an id
  void RemoveClickHandler(int id);
  void RemoveAllClickHandlers();
  // Invokes the scene's calls, then the run-time handlers, in order, each
  // through the error boundary (a failing handler does not stop the next).
  // Handlers added or removed by a handler take effect from the next click.
  void Click();
  bool IsPressed() const { return m_Pressed; }

  // Click delivery of the frame loop: the pointer went down and/or up this
  // frame, and `topmostUnderPointer` tells whether this button is the topmost
  // interactable button under it. A press over it arms it; a release over it
  // while armed clicks; any release disarms.
  void ArmOrClick(bool wentDown, bool wentUp, bool topmostUnderPointer);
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

// Every RectTransform of the world's active UI, in drawing order: canvases by
// sort order (then creation order), each canvas's tree depth-first, a parent
// before its children, children in child order. Later entries are on top.
void CollectUIElements(const World& world, std::vector<RectTransform*>& out);

// The topmost interactable, enabled button under a screen point, or null.
Button* FindButtonAt(const World& world, Vec2 screen, std::vector<RectTransform*>& scratch);

// Whether the primary pointer's latest press went down over an interactable
// button, as the UI phase of that frame found it (before any per-frame update
// could hide the button). The UI does not consume the pointer: a component
// that leaves such a press to the button (the shooter) asks here. The answer
// holds from the press's frame until the next press; false before any press
// and in a world run without the UI phase.
bool PressBeganOnButton(const World& world);

}  // namespace pf

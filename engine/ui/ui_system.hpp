#pragma once
// The UI of a runtime: draws the canvases after the world (drawOrder 100), dispatches
// pointer input to UI elements right after input is pumped, and keeps the fonts and the
// immediate-mode overlay labels (drawn by UIOverlaySystem at drawOrder 200).
//
// Elements draw where their UIRect lays them out, scaled by their transform's scale (x, y)
// about the rect's pivot; children inherit the scales of their parents. Layout groups
// place their children each time the tree is walked (input pass and drawing).
//
// Pointers: every touch, and the mouse's left button as the finger Input::kMouseFinger,
// is hit-tested against the elements that take pointers (Graphics with raycastTarget and
// components with pointer handlers) where they are drawn, topmost (last drawn) first; an
// element scaled to nothing takes none. The event goes to the nearest handler from the
// hit element up its parents. A finger that went down on an element belongs to it until
// it lifts: drags and the pointer-up go there, and a click follows when it lifts over the
// same element, unless the press became a drag of a scrolling list.
//
// Keys and gamepad: the topmost open FocusScope (a panel) has a focused control, shown by
// a frame; Navigate moves it, activates it and answers the back keys (focus_scope.hpp).
#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/logical_screen.hpp"
#include "engine/core/math.hpp"
#include "engine/core/system.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event.hpp"
#include "engine/ui/font_cache.hpp"
#include "engine/ui/text_anchor.hpp"
#include "engine/ui/text_texture.hpp"

namespace eng {

class Canvas;
class FocusScope;
class Object;
class Runtime;
class Selectable;
struct PointerEventData;

class UISystem : public System {
 public:
  explicit UISystem(Runtime& rt);
  ~UISystem() override;

  void AfterInput() override;
  void Draw(DrawContext& ctx) override;
  // On a runtime that draws every frame: the pictures of every canvas's elements, active
  // or not (the completion and death panels), made ready at their laid-out size.
  void OnSceneLoaded(Scene& s) override;
  int drawOrder() const override { return 100; }
  void EndFrame() override;

  // Immediate-mode label for this frame's overlay pass: rect in screen pixels with the
  // origin at the top-left, font size in pixels. Call it each frame it should show.
  void Label(const Rect& screenRectTopLeft, std::string_view text, int fontSize, Color color,
             TextAnchor alignment = TextAnchor::UpperLeft);
  // Called at the start of each overlay pass (a good place to call Label).
  Event<> onOverlay;
  // A button was pressed or a switch flipped (pointer, Enter, or Press from code), after
  // the control's own handlers: one place for feedback every control shares (the game's
  // click sound).
  Event<Selectable&> onClick;
  // Draws the overlay pass (UIOverlaySystem calls it), then forgets the labels.
  void DrawOverlay(DrawContext& ctx);

  // The finger (or the mouse, Input::kMouseFinger) is over an element that takes pointers.
  bool IsPointerOverElement(int fingerId = Input::kMouseFinger) const;
  // Topmost element that takes pointers at a screen point (pixels, bottom-left), from the
  // layout of this frame's input pass.
  Object* HitTest(Vec2 screenPixels) const;

  // The first enabled canvas (the game reads its size), or nullptr.
  Canvas* FirstCanvas() const;
  // Screen size (pixels) of the current frame's input.
  Vec2 screenSize() const { return screen_; }
  FontCache& fonts() { return fonts_; }
  // The control last pressed by a pointer.
  Selectable* selected() const { return selected_.Get(); }
  void Select(Selectable* s);
  // The control with the keyboard focus in the topmost open panel this frame, or nullptr.
  Selectable* focused() const;

  // Canvas bookkeeping (Canvas calls these on enable/disable).
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  size_t labelCacheSize() const { return labelCache_.size(); }

 private:
  struct Target {
    Object* object;
    Rect rect;    // canvas units, where it is drawn (transform scales applied)
    float scale;  // pixels per canvas unit of its canvas
  };
  struct Finger {
    int id = 0;
    bool down = false;
    bool over = false;
    bool seen = false;
    bool dragged = false;  // moved past the drag threshold while down
    Handle<Object> press, drag;
    Vec2 pressPos, lastPos;
  };
  struct QueuedLabel {
    Rect rect;
    std::string text;
    int size;
    Color color;
    TextAnchor alignment;
  };
  struct CachedLabel {
    std::string text;
    int size;
    Color rgb;
    TextAnchor alignment;
    TextTexture tex;
    uint64_t lastUsed;
  };

  struct FocusItem {
    Selectable* selectable;
    FocusScope* scope;
    Rect rect;  // canvas units, where it is drawn
    bool clipped;
    Rect clip;
  };
  // The topmost open scope and its usable controls (items), or nullptr.
  FocusScope* CollectFocus(std::vector<FocusItem>& items) const;
  static FocusScope* ScopeOf(Object* o);
  void Navigate(Input& in);
  const FocusItem* Nearest(const FocusItem& from, Vec2 dir) const;
  static void ScrollIntoView(Object& o);
  static void DrawFocusFrame(SDL_Renderer* r, const SDL_FRect& at, float scale);

  void SortCanvases();
  // The hit targets of this frame, built on first use (a frame without pointer input
  // builds none: a headless run walks no interface for them).
  void BuildTargets() const;
  void EnsureTargets() const;
  bool MouseOver() const;
  Finger& FingerFor(int id);
  void Pointer(int id, Vec2 pos, TouchPhase phase);
  void Release(Finger& f, Vec2 pos, bool click);
  void UpdateHover(Vec2 pos);
  PointerEventData MakeEvent(const Finger& f, Vec2 pos) const;
  void DrawLabel(SDL_Renderer* r, const QueuedLabel& l);

  Runtime& rt_;
  FontCache fonts_;
  std::vector<Canvas*> canvases_;
  unsigned long canvasSeq_ = 0;
  mutable std::vector<Target> targets_;
  mutable bool targetsBuilt_ = false;
  mutable bool mouseOverKnown_ = false;
  std::vector<Finger> fingers_;
  Handle<Object> hover_;
  mutable bool mouseOver_ = false;
  Handle<Selectable> selected_;
  Handle<Selectable> focusShown_;
  // The last move of the focus: the arrow opposite to it goes back where it came from,
  // though the nearest control that way may be another (Right into a list, then Left).
  Handle<Selectable> cameFrom_, movedTo_;
  Vec2 movedDir_{0, 0};
  std::vector<FocusItem> focusItems_;
  Vec2 screen_ = kLogicalSize;
  std::vector<QueuedLabel> labels_;
  size_t labelCount_ = 0;
  std::vector<CachedLabel> labelCache_;
};

}  // namespace eng

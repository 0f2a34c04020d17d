#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/focus_scope.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/vertical_layout_group.hpp"

namespace eng {

namespace {

// Labels not drawn for this many frames give back their texture.
constexpr uint64_t kLabelKeepFrames = 120;
// A press that moves this far (a fraction of the screen height: 22 px at 1080) before it
// lifts is a drag, not a click, where something other than the pressed control scrolls.
constexpr float kDragThreshold = 0.02f;
// The focus frame, canvas units: its line and how far it stands off the control.
constexpr float kFocusLine = 5;
constexpr float kFocusGap = 4;
// A slider moves this fraction of its range per arrow press.
constexpr float kSliderKeyStep = 0.05f;

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Where laid-out rects (canvas units) are drawn: the transform scales of an element and
// its parents, each about its own pivot. A point p lands at offset + scale * p.
// Under a scrolling list everything is also clipped to its viewport (drawn units).
struct Zoom {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  bool clipped = false;
  Rect clip;
  bool Empty() const { return scale.x == 0 || scale.y == 0; }
  Rect Apply(const Rect& r) const {
    const float x0 = offset.x + scale.x * r.x, x1 = offset.x + scale.x * (r.x + r.w);
    const float y0 = offset.y + scale.y * r.y, y1 = offset.y + scale.y * (r.y + r.h);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }
};

// Visits the active tree under a canvas: visit(object, laid-out rect, zoom). A layout
// group places its children before they are visited; a subtree scaled to nothing is
// neither drawn nor hit. laidOutOnly: inactive objects too, with no transform scales
// (pictures prepared at the size a panel shows at once its opening zoom has ended).
template <class F>
void Walk(Object* o, const Rect& parent, const Zoom& parentZoom, bool isRoot, F& visit, bool laidOutOnly = false) {
  if (!laidOutOnly && !o->activeInHierarchy()) return;
  Rect r = parent;
  Zoom z = parentZoom;
  if (!isRoot) {
    Vec2 pivot{0.5f, 0.5f};
    if (auto* ur = o->GetComponent<UIRect>()) {
      r = ur->Compute(parent);
      pivot = ur->pivot;
    }
    const Vec3 ls = o->transform().localScale();
    if (!laidOutOnly && (ls.x != 1 || ls.y != 1)) {
      const Vec2 p{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
      z.offset += Vec2{z.scale.x * p.x * (1 - ls.x), z.scale.y * p.y * (1 - ls.y)};
      z.scale = {z.scale.x * ls.x, z.scale.y * ls.y};
      if (z.Empty()) return;
    }
  }
  visit(o, r, z);
  Zoom inner = z;
  if (auto* sr = o->GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled()) {
    sr->Place(r);
    const Rect view = z.Apply(r);
    inner.clip = z.clipped ? Intersect(z.clip, view) : view;
    inner.clipped = true;
  }
  if (auto* g = o->GetComponent<VerticalLayoutGroup>(); g && g->isActiveAndEnabled()) g->LayoutIn(r);
  for (size_t i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), r, inner, false, visit, laidOutOnly);
}

template <class I>
bool Has(const Object* o) {
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

bool TakesPointers(const Object* o) {
  for (auto& c : o->components()) {
    if (!c->isActiveAndEnabled()) continue;
    Component* p = c.get();
    if (auto* g = dynamic_cast<Graphic*>(p); g && g->raycastTarget) return true;
    if (dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p) ||
        dynamic_cast<IPointerClickHandler*>(p) || dynamic_cast<IDragHandler*>(p))
      return true;
  }
  return false;
}

// Nearest object from o up its parents with an enabled handler of kind I.
template <class I>
Object* HandlerUp(Object* o) {
  for (; o; o = o->parent())
    if (o->activeInHierarchy() && Has<I>(o)) return o;
  return nullptr;
}

// Calls every enabled handler of kind I on o. Index loop: a handler may add components.
template <class I, class F>
void Send(Object* o, F&& call) {
  if (!o) return;
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<I*>(c)) call(*h);
  }
}

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }

}  // namespace

UISystem::UISystem(Runtime& rt) : rt_(rt), fonts_(&rt.log()) {
  targets_.reserve(64);
  fingers_.reserve(8);
  labels_.reserve(8);
}

UISystem::~UISystem() = default;

void UISystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
  c->order_ = ++canvasSeq_;
  canvases_.push_back(c);
}

void UISystem::RemoveCanvas(Canvas* c) { std::erase(canvases_, c); }

void UISystem::SortCanvases() {
  std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
  });
}

Canvas* UISystem::FirstCanvas() const {
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

void UISystem::Select(Selectable* s) { selected_ = s; }

// ---------------- pointers ----------------

void UISystem::BuildTargets() const {
  targets_.clear();
  targetsBuilt_ = true;
  const_cast<UISystem*>(this)->SortCanvases();
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const float s = c->ScaleFactor(screen_);
    auto visit = [&](Object* o, const Rect& r, const Zoom& z) {
      if (!TakesPointers(o)) return;
      const Rect drawn = z.clipped ? Intersect(z.Apply(r), z.clip) : z.Apply(r);
      if (drawn.w > 0 && drawn.h > 0) targets_.push_back({o, drawn, s});
    };
    Walk(&c->object(), c->rect(), Zoom{}, true, visit);
  }
}

void UISystem::EnsureTargets() const {
  if (!targetsBuilt_) BuildTargets();
}

bool UISystem::MouseOver() const {
  if (!mouseOverKnown_) {
    mouseOver_ = HitTest(rt_.input().mousePosition()) != nullptr;
    mouseOverKnown_ = true;
  }
  return mouseOver_;
}

Object* UISystem::HitTest(Vec2 p) const {
  EnsureTargets();
  for (size_t i = targets_.size(); i-- > 0;) {
    const Target& t = targets_[i];
    if (t.rect.Contains(p / t.scale) && t.object->activeInHierarchy()) return t.object;
  }
  return nullptr;
}

UISystem::Finger& UISystem::FingerFor(int id) {
  for (auto& f : fingers_)
    if (f.id == id) return f;
  fingers_.push_back({});
  fingers_.back().id = id;
  return fingers_.back();
}

PointerEventData UISystem::MakeEvent(const Finger& f, Vec2 pos) const {
  PointerEventData e;
  e.fingerId = f.id;
  e.position = pos;
  e.pressPosition = f.pressPos;
  e.delta = pos - f.lastPos;
  e.pointerPress = f.press.Get();
  return e;
}

void UISystem::Pointer(int id, Vec2 pos, TouchPhase phase) {
  Finger& f = FingerFor(id);
  f.seen = true;
  if (phase == TouchPhase::Ended && !f.down) {
    // Down and up within one frame: a tap.
    Pointer(id, pos, TouchPhase::Began);
    Pointer(id, pos, TouchPhase::Ended);
    return;
  }
  switch (phase) {
    case TouchPhase::Began: {
      if (f.down) Release(f, f.lastPos, false);
      Object* hit = HitTest(pos);
      f.over = hit != nullptr;
      f.down = true;
      f.pressPos = f.lastPos = pos;
      f.press.Reset();
      PointerEventData e = MakeEvent(f, pos);
      Object* press = HandlerUp<IPointerDownHandler>(hit);
      Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
      if (!press) press = HandlerUp<IPointerClickHandler>(hit);
      f.press = press;
      f.drag = HandlerUp<IDragHandler>(hit);
      f.dragged = false;
      Selectable* sel = press ? press->GetComponent<Selectable>() : nullptr;
      selected_ = (sel && sel->IsInteractable()) ? sel : nullptr;
      // the keyboard focus follows the pointer within a panel
      if (Selectable* s = selected_.Get())
        if (FocusScope* scope = ScopeOf(&s->object())) scope->Focus(s);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
      if (!f.down) break;
      f.over = HitTest(pos) != nullptr;
      if (pos == f.lastPos) break;
      if (f.drag && (pos - f.pressPos).Length() > kDragThreshold * screen_.y) f.dragged = true;
      PointerEventData e = MakeEvent(f, pos);
      Send<IDragHandler>(f.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
      f.lastPos = pos;
      break;
    }
    case TouchPhase::Ended: Release(f, pos, true); break;
    case TouchPhase::Canceled:
      if (f.down) Release(f, pos, false);
      break;
  }
}

void UISystem::Release(Finger& f, Vec2 pos, bool click) {
  if (pos != f.lastPos) {
    PointerEventData e = MakeEvent(f, pos);
    Send<IDragHandler>(f.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    f.lastPos = pos;
  }
  PointerEventData e = MakeEvent(f, pos);
  Object* press = f.press.Get();
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  Object* hit = HitTest(pos);
  f.over = hit != nullptr;
  // a list dragged by a press on one of its entries clicks nothing
  if (f.dragged && f.drag.Get() != press) click = false;
  if (click && press && HandlerUp<IPointerClickHandler>(hit) == press)
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  f.down = false;
  f.press.Reset();
  f.drag.Reset();
}

void UISystem::UpdateHover(Vec2 pos) {
  // Hover looks only where a real mouse exists (elsewhere "over" is worked out when asked).
  Platform* p = rt_.platform();
  if (!p || p->headless()) return;
  Object* hit = HitTest(pos);
  mouseOver_ = hit != nullptr;
  mouseOverKnown_ = true;
  Object* now = HandlerUp<IPointerEnterHandler>(hit);
  Object* before = hover_.Get();
  if (now == before) return;
  PointerEventData e;
  e.fingerId = Input::kMouseFinger;
  e.position = pos;
  Send<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  Send<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  hover_ = now;
}

void UISystem::AfterInput() {
  Input& in = rt_.input();
  if (in.screenSize().x > 0 && in.screenSize().y > 0) screen_ = in.screenSize();
  targetsBuilt_ = false;
  mouseOverKnown_ = false;
  // the game is held (an upright phone behind its prompt): no control hears a pointer
  if (rt_.time().suspended()) return;
  // Layout groups place their children as the tree is walked: walk it every frame then.
  if (VerticalLayoutGroup::AnyEnabled(rt_)) BuildTargets();
  for (auto& f : fingers_) f.seen = false;

  const int n = in.touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch& t = in.GetTouch(i);
    Pointer(t.fingerId, t.position, t.phase);
  }
  // Input lists the mouse's left button as a touch unless told not to; then read it here.
  if (!in.mouseAsTouch && n == 0) {
    const Vec2 m = in.mousePosition();
    if (in.GetMouseButtonDown(0)) Pointer(Input::kMouseFinger, m, TouchPhase::Began);
    else if (in.GetMouseButton(0)) Pointer(Input::kMouseFinger, m, TouchPhase::Moved);
    if (in.GetMouseButtonUp(0)) Pointer(Input::kMouseFinger, m, TouchPhase::Ended);
  }
  // A finger that vanished without an end event (focus lost) lifts without a click.
  for (auto& f : fingers_)
    if (f.down && !f.seen) Release(f, f.lastPos, false);

  UpdateHover(in.mousePosition());

  // The wheel scrolls the list under the mouse.
  if (const float wheel = in.mouseWheel(); wheel != 0)
    for (Object* o = HitTest(in.mousePosition()); o; o = o->parent())
      if (auto* sr = o->GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled()) {
        sr->Scroll(-wheel * sr->wheelStep);
        break;
      }

  Navigate(in);
}

// ---------------- keyboard and gamepad focus ----------------

FocusScope* UISystem::ScopeOf(Object* o) {
  for (; o; o = o->parent())
    if (auto* s = o->GetComponent<FocusScope>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

FocusScope* UISystem::CollectFocus(std::vector<FocusItem>& items) const {
  items.clear();
  FocusScope* top = nullptr;
  const_cast<UISystem*>(this)->SortCanvases();
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    auto visit = [&](Object* o, const Rect& r, const Zoom& z) {
      if (auto* s = o->GetComponent<FocusScope>(); s && s->isActiveAndEnabled()) top = s;
      auto* sel = o->GetComponent<Selectable>();
      if (!sel || !sel->IsInteractable()) return;
      FocusItem it{sel, ScopeOf(o), z.Apply(r), z.clipped, z.clip};
      if (it.scope) items.push_back(it);
    };
    Walk(&c->object(), c->rect(), Zoom{}, true, visit);
  }
  std::erase_if(items, [top](const FocusItem& it) { return it.scope != top; });
  return top;
}

namespace {

bool AnyKey(Input& in, std::initializer_list<SDL_Keycode> keys, std::initializer_list<SDL_GameControllerButton> pads,
            bool consume, bool repeats = false) {
  bool hit = false;
  for (SDL_Keycode k : keys)
    if (repeats ? in.GetKeyDownOrRepeat(k) : in.GetKeyDown(k)) {
      hit = true;
      if (consume) in.ConsumeKey(k);
    }
  for (SDL_GameControllerButton b : pads)
    if (repeats ? in.GetPadDownOrRepeat(b) : in.GetPadDown(b)) {
      hit = true;
      if (consume) in.ConsumePad(b);
    }
  return hit;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Reading order: top row first, then left to right.
bool Before(const Rect& a, const Rect& b) {
  const float ta = a.y + a.h, tb = b.y + b.h;
  if (std::abs(ta - tb) > 1) return ta > tb;
  return a.x < b.x;
}

}  // namespace

// Outside any open panel the keys press nothing here: Enter no longer presses the control
// last tapped (that was often an on-screen jump half, pressed a second time).
void UISystem::Navigate(Input& in) {
  FocusScope* scope = FocusScope::AnyEnabled(rt_) ? CollectFocus(focusItems_) : nullptr;
  focusShown_.Reset();
  if (!scope) return;
  const auto find = [this](const Selectable* s) -> const FocusItem* {
    for (const auto& it : focusItems_)
      if (it.selectable == s) return &it;
    return nullptr;
  };
  const FocusItem* cur = find(scope->focused());
  if (!cur) cur = find(scope->firstSelected.Get());
  if (!cur && !focusItems_.empty()) {
    cur = &focusItems_.front();
    for (const auto& it : focusItems_)
      if (Before(it.rect, cur->rect)) cur = &it;
  }
  if (!cur) return;
  Selectable* focus = cur->selectable;
  scope->Focus(focus);
  focusShown_ = focus;

  // One action a frame, and each key the panel acts on is spent: the Space that resumes
  // the game does not also jump, the Escape that closes a panel does not also pause.
  Button* back = scope->backButton.Get();
  if (back && back->IsInteractable() &&
      (AnyKey(in, {}, {SDL_CONTROLLER_BUTTON_B}, true) ||
       (scope->escapeIsBack &&
        AnyKey(in, {SDLK_ESCAPE, SDLK_AC_BACK}, {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START}, true)))) {
    back->Press();
    return;
  }
  for (const auto& it : focusItems_) {
    auto* b = dynamic_cast<Button*>(it.selectable);
    if (!b) continue;
    for (SDL_Keycode k : b->shortcutCodes())
      if (in.GetKeyDown(k)) {
        in.ConsumeKey(k);
        b->Press();
        return;
      }
  }
  if (AnyKey(in, {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}, {SDL_CONTROLLER_BUTTON_A}, true)) {
    if (auto* b = dynamic_cast<Button*>(focus)) b->Press();
    else if (auto* t = dynamic_cast<Toggle*>(focus)) t->SetIsOn(!t->isOn());
    return;
  }
  Vec2 dir{0, 0};
  if (AnyKey(in, {SDLK_UP, SDLK_w}, {SDL_CONTROLLER_BUTTON_DPAD_UP}, true, true)) dir = {0, 1};
  else if (AnyKey(in, {SDLK_DOWN, SDLK_s}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, true, true)) dir = {0, -1};
  else if (AnyKey(in, {SDLK_LEFT, SDLK_a}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, true, true)) dir = {-1, 0};
  else if (AnyKey(in, {SDLK_RIGHT, SDLK_d}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, true, true)) dir = {1, 0};
  if (dir.x == 0 && dir.y == 0) return;

  // A horizontal slider takes left and right for its value.
  if (auto* sl = dynamic_cast<Slider*>(focus);
      sl && dir.y == 0 &&
      (sl->direction == Slider::Direction::LeftToRight || sl->direction == Slider::Direction::RightToLeft)) {
    float step = (sl->maxValue - sl->minValue) * kSliderKeyStep;
    if (sl->wholeNumbers) step = std::max(1.0f, std::round(step));
    const float sign = (sl->direction == Slider::Direction::LeftToRight ? 1.0f : -1.0f) * dir.x;
    sl->SetValue(sl->value() + sign * step);
    return;
  }
  const FocusItem* next = nullptr;
  if (movedTo_.Get() == focus && dir.x == -movedDir_.x && dir.y == -movedDir_.y)
    for (const auto& it : focusItems_)
      if (it.selectable == cameFrom_.Get()) next = &it;
  if (!next) next = Nearest(*cur, dir);
  if (next) {
    cameFrom_ = focus;
    movedTo_ = next->selectable;
    movedDir_ = dir;
    scope->Focus(next->selectable);
    focusShown_ = next->selectable;
    ScrollIntoView(next->selectable->object());
  }
}

const UISystem::FocusItem* UISystem::Nearest(const FocusItem& from, Vec2 dir) const {
  const Vec2 c = Centre(from.rect);
  const FocusItem* best = nullptr;
  float bestScore = 0;
  for (const auto& it : focusItems_) {
    if (it.selectable == from.selectable) continue;
    // a list's hidden entries are reached by walking the list, not from beside it
    if (it.clipped && Intersect(it.rect, it.clip).h <= 0 && !(from.clipped && from.clip == it.clip)) continue;
    const Vec2 d = Centre(it.rect) - c;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // straight ahead wins over nearer but off to the side
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = &it;
      bestScore = score;
    }
  }
  return best;
}

void UISystem::ScrollIntoView(Object& o) {
  auto* ur = o.GetComponent<UIRect>();
  if (!ur) return;
  for (Object* p = o.parent(); p; p = p->parent())
    if (auto* sr = p->GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled()) sr->ScrollToShow(*ur);
}

Selectable* UISystem::focused() const { return focusShown_.Get(); }

bool UISystem::IsPointerOverElement(int fingerId) const {
  for (auto& f : fingers_)
    if (f.id == fingerId) return f.over || (fingerId == Input::kMouseFinger && !f.down && MouseOver());
  return fingerId == Input::kMouseFinger && MouseOver();
}

// ---------------- drawing ----------------

void UISystem::Draw(DrawContext& ctx) {
  if (!ctx.renderer) return;
  SortCanvases();
  const Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const float s = c->ScaleFactor(screen);
    const Vec2 size = screen / s;
    const auto pixels = [&](const Rect& r) { return SDL_FRect{r.x * s, screen.y - (r.y + r.h) * s, r.w * s, r.h * s}; };
    bool clipping = false;
    auto visit = [&](Object* o, const Rect& laidOut, const Zoom& z) {
      const Rect r = z.Apply(laidOut);
      const SDL_FRect dst = pixels(r);
      if (z.clipped) {
        if (Intersect(r, z.clip).h <= 0 || Intersect(r, z.clip).w <= 0) return;
        const SDL_FRect c = pixels(z.clip);
        const SDL_Rect ci{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                          static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
        SDL_RenderSetClipRect(ctx.renderer, &ci);
        clipping = true;
      } else if (clipping) {
        SDL_RenderSetClipRect(ctx.renderer, nullptr);
        clipping = false;
      }
      for (size_t i = 0; i < o->components().size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(o->components()[i].get());
        if (g && g->isActiveAndEnabled()) g->DrawGraphic(ctx.renderer, dst, s, z.scale);
      }
      if (focusShown_ && o == &focusShown_->object()) DrawFocusFrame(ctx.renderer, dst, s);
    };
    Walk(&c->object(), Rect{0, 0, size.x, size.y}, Zoom{}, true, visit);
    if (clipping) SDL_RenderSetClipRect(ctx.renderer, nullptr);
  }
}

void UISystem::OnSceneLoaded(Scene&) {
  Platform* platform = rt_.platform();
  DrawContext ctx;
  if (!platform || !platform->preparesPictures() || !platform->PrepareTarget(ctx) || !ctx.renderer) return;
  const Vec2 screen{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
  std::vector<Graphic*> prepared;
  for (Canvas* c : rt_.FindObjectsOfType<Canvas>(true)) {
    if (!c->isRootCanvas()) continue;
    const float s = c->ScaleFactor(screen);
    const Vec2 size = screen / s;
    auto visit = [&](Object* o, const Rect& r, const Zoom&) {
      const SDL_FRect dst{r.x * s, screen.y - (r.y + r.h) * s, r.w * s, r.h * s};
      for (size_t i = 0; i < o->components().size(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(o->components()[i].get())) {
          g->PrepareGraphic(ctx.renderer, dst);
          prepared.push_back(g);
        }
    };
    Walk(&c->object(), Rect{0, 0, size.x, size.y}, Zoom{}, true, visit, true);
  }
  for (Graphic* g : prepared) g->AfterPrepare();
}

void UISystem::DrawFocusFrame(SDL_Renderer* r, const SDL_FRect& at, float scale) {
  // A gold frame with a dark rim, so it reads on light and dark art alike.
  const float line = std::max(2.0f, kFocusLine * scale), gap = kFocusGap * scale, rim = std::max(1.0f, 2 * scale);
  const auto frame = [r](SDL_FRect o, float w) {
    const SDL_FRect sides[4] = {
        {o.x, o.y, o.w, w}, {o.x, o.y + o.h - w, o.w, w}, {o.x, o.y, w, o.h}, {o.x + o.w - w, o.y, w, o.h}};
    SDL_RenderFillRectsF(r, sides, 4);
  };
  const SDL_FRect outer{at.x - gap - line - rim, at.y - gap - line - rim, at.w + 2 * (gap + line + rim),
                        at.h + 2 * (gap + line + rim)};
  SDL_SetRenderDrawColor(r, 20, 14, 40, 200);
  frame(outer, line + 2 * rim);
  SDL_SetRenderDrawColor(r, 255, 214, 74, 255);
  frame({outer.x + rim, outer.y + rim, outer.w - 2 * rim, outer.h - 2 * rim}, line);
}

void UISystem::Label(const Rect& r, std::string_view text, int fontSize, Color color, TextAnchor alignment) {
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  QueuedLabel& l = labels_[labelCount_++];
  l.rect = r;
  l.text.assign(text);
  l.size = fontSize;
  l.color = color;
  l.alignment = alignment;
}

void UISystem::DrawLabel(SDL_Renderer* r, const QueuedLabel& l) {
  const Color rgb{l.color.r, l.color.g, l.color.b, 1};
  CachedLabel* hit = nullptr;
  for (auto& c : labelCache_)
    if (c.size == l.size && c.rgb == rgb && c.alignment == l.alignment && c.text == l.text) {
      hit = &c;
      break;
    }
  if (!hit) {
    TextStyle st;
    st.font = fonts_.Get(l.size);
    st.color = rgb;
    st.alignment = l.alignment;
    labelCache_.push_back({l.text, l.size, rgb, l.alignment, {}, 0});
    hit = &labelCache_.back();
    hit->tex.Reset(TextRenderer::Render(l.text, st));
  }
  hit->lastUsed = rt_.time().frameCount();
  SDL_Texture* t = hit->tex.For(r);
  if (!t) return;
  SDL_SetTextureAlphaMod(t, To8(l.color.a));
  const float w = static_cast<float>(hit->tex.width()), h = static_cast<float>(hit->tex.height());
  const int ha = HorizontalOf(l.alignment), va = VerticalOf(l.alignment);
  const float x = ha == 0 ? l.rect.x : ha == 1 ? l.rect.x + (l.rect.w - w) / 2 : l.rect.x + l.rect.w - w;
  const float y = va == 0 ? l.rect.y : va == 1 ? l.rect.y + (l.rect.h - h) / 2 : l.rect.y + l.rect.h - h;
  SDL_FRect dst{std::round(x), std::round(y), w, h};
  SDL_RenderCopyF(r, t, nullptr, &dst);
}

void UISystem::DrawOverlay(DrawContext& ctx) {
  onOverlay.Invoke();
  if (ctx.renderer)
    for (size_t i = 0; i < labelCount_; ++i) DrawLabel(ctx.renderer, labels_[i]);
  labelCount_ = 0;
}

void UISystem::EndFrame() {
  // Labels are for one frame, drawn or not (headless frames draw nothing).
  labelCount_ = 0;
  const uint64_t now = rt_.time().frameCount();
  std::erase_if(labelCache_, [now](const CachedLabel& c) { return now - c.lastUsed > kLabelKeepFrames; });
}

}  // namespace eng

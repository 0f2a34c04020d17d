#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text_renderer.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/vertical_layout_group.hpp"

namespace eng {

namespace {

// Labels not drawn for this many frames give back their texture.
constexpr uint64_t kLabelKeepFrames = 120;

// Where laid-out rects (canvas units) are drawn: the transform scales of an element and
// its parents, each about its own pivot. A point p lands at offset + scale * p.
struct Zoom {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  bool Empty() const { return scale.x == 0 || scale.y == 0; }
  Rect Apply(const Rect& r) const {
    const float x0 = offset.x + scale.x * r.x, x1 = offset.x + scale.x * (r.x + r.w);
    const float y0 = offset.y + scale.y * r.y, y1 = offset.y + scale.y * (r.y + r.h);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }
};

// Visits the active tree under a canvas: visit(object, laid-out rect, zoom). A layout
// group places its children before they are visited; a subtree scaled to nothing is
// neither drawn nor hit.
template <class F>
void Walk(Object* o, const Rect& parent, const Zoom& parentZoom, bool isRoot, F& visit) {
  if (!o->activeInHierarchy()) return;
  Rect r = parent;
  Zoom z = parentZoom;
  if (!isRoot) {
    Vec2 pivot{0.5f, 0.5f};
    if (auto* ur = o->GetComponent<UIRect>()) {
      r = ur->Compute(parent);
      pivot = ur->pivot;
    }
    const Vec3 ls = o->transform().localScale();
    if (ls.x != 1 || ls.y != 1) {
      const Vec2 p{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
      z.offset += Vec2{z.scale.x * p.x * (1 - ls.x), z.scale.y * p.y * (1 - ls.y)};
      z.scale = {z.scale.x * ls.x, z.scale.y * ls.y};
      if (z.Empty()) return;
    }
  }
  visit(o, r, z);
  if (auto* g = o->GetComponent<VerticalLayoutGroup>(); g && g->isActiveAndEnabled()) g->LayoutIn(r);
  for (size_t i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), r, z, false, visit);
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
      if (TakesPointers(o)) targets_.push_back({o, z.Apply(r), s});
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
      Selectable* sel = press ? press->GetComponent<Selectable>() : nullptr;
      selected_ = (sel && sel->IsInteractable()) ? sel : nullptr;
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
      if (!f.down) break;
      f.over = HitTest(pos) != nullptr;
      if (pos == f.lastPos) break;
      PointerEventData e = MakeEvent(f, pos);
      Send<IDragHandler>(f.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
      f.lastPos = pos;
      break;
    }
    case TouchPhase::Ended:
      Release(f, pos, true);
      break;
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

  // Enter submits the selected control. Not Space: it is the jump key.
  if (in.GetKeyDown(SDLK_RETURN) || in.GetKeyDown(SDLK_KP_ENTER)) {
    if (Selectable* s = selected_.Get(); s && s->IsInteractable()) {
      if (auto* b = dynamic_cast<Button*>(s)) b->Press();
      else if (auto* t = dynamic_cast<Toggle*>(s)) t->SetIsOn(!t->isOn());
    }
  }
}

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
    auto visit = [&](Object* o, const Rect& laidOut, const Zoom& z) {
      const Rect r = z.Apply(laidOut);
      const SDL_FRect dst{r.x * s, screen.y - (r.y + r.h) * s, r.w * s, r.h * s};
      for (size_t i = 0; i < o->components().size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(o->components()[i].get());
        if (g && g->isActiveAndEnabled()) g->DrawGraphic(ctx.renderer, dst, s, z.scale);
      }
    };
    Walk(&c->object(), Rect{0, 0, size.x, size.y}, Zoom{}, true, visit);
  }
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
    if (c.size == l.size && c.rgb == rgb && c.alignment == l.alignment && c.text == l.text) { hit = &c; break; }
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

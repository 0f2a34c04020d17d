/*
 * Stops the character at a hint trigger and lets it run on once the hinted action is done.
 * Entering zeroes the shared stable speed, shows the text and arms the kind whose name equals the
 * object's. Then Update, on the input action, or a click on the screen button calls Done, which
 * undoes all of that.
 */
#include "game/ui/tutorial_hint.hpp"

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/ui/hint_tick.hpp"

namespace dichroma {

void TutorialHint::Start() {
  // Kind is a copy, but its flag points at the derived class's member, so the write lasts.
  for (size_t i = 0; i < KindCount(); ++i) *KindAt(i).flag = false;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs a character after the backslash, so one at the very end is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  text = std::move(out);
}

void TutorialHint::Update() {
  auto& input = runtime().input();
  for (size_t i = 0; i < KindCount(); ++i) {
    const Kind k = KindAt(i);
    if (*k.flag && input.GetButtonDown(k.action)) Done(i);
  }
}

const char* TutorialHint::PendingAction() {
  for (size_t i = 0; i < KindCount(); ++i)
    if (*KindAt(i).flag) return KindAt(i).action;
  return nullptr;
}

void TutorialHint::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.object().CompareTag("Player")) return;
  PlayerMovement::stableSpeed = 0;
  showHint();
  for (size_t i = 0; i < KindCount(); ++i) {
    const Kind k = KindAt(i);
    if (object().name() != k.name) continue;
    *k.flag = true;
    AddButtonHandler(i, k);
  }
}

void TutorialHint::OnDestroy() {
  for (size_t i = 0; i < handlers_.size(); ++i) RemoveButtonHandler(i);
}

void TutorialHint::Done(size_t i) {
  keepOn();
  *KindAt(i).flag = false;
  RemoveButtonHandler(i);
  if (auto* t = tick.Get()) t->Show();
}

void TutorialHint::showHint() {
  if (auto* o = pauseButton.Get()) o->SetActive(false);
  if (auto* t = txt_Tutorial.Get()) t->SetText(text);
  if (auto* o = image.Get()) o->SetActive(true);
}

void TutorialHint::keepOn() {
  if (auto* o = pauseButton.Get()) o->SetActive(true);
  // Read at dismissal rather than remembered from entry, so the speed now in force applies.
  PlayerMovement::stableSpeed = SpeedController::Instance()->StableSpeed();
  if (auto* t = txt_Tutorial.Get()) t->SetText("");
  if (auto* o = image.Get()) o->SetActive(false);
}

void TutorialHint::AddButtonHandler(size_t i, const Kind& kind) {
  // entered again while still waiting (after a revival): one handler, not two
  RemoveButtonHandler(i);
  eng::Object* o = runtime().Find(kind.button);
  eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
  if (!b) {
    runtime().log().Warning(std::string("TutorialHint: no button at \"") + kind.button + "\"");
    return;
  }
  // The click holds a handle, not this, and does nothing once the trigger is gone.
  eng::Handle<TutorialHint> self(this);
  // Done removes the handler while the click runs (the click event allows it).
  handlers_[i] = {eng::Handle<eng::Button>(b), b->onClick.Add([self, i] {
                    if (auto* s = self.Get()) s->Done(i);
                  })};
}

void TutorialHint::RemoveButtonHandler(size_t i) {
  // Slots are indexed unchecked: a class with more than four kinds needs a larger kMaxKinds. An
  // empty slot has id 0 and is merely cleared again, so calling this twice does no harm.
  ButtonHandler& h = handlers_[i];
  if (h.id != 0)
    if (auto* b = h.button.Get()) b->onClick.Remove(h.id);
  h = {};
}

}  // namespace dichroma

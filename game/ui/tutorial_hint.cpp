#include "game/ui/tutorial_hint.hpp"

#include <memory>

#include "engine/core/runtime.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

void TutorialHint::Start() {
  for (size_t i = 0; i < KindCount(); ++i) *KindAt(i).flag = false;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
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
    if (*k.flag && input.GetButtonDown(k.action)) {
      keepOn();
      *k.flag = false;
    }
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
    AddButtonHandler(k);
  }
}

void TutorialHint::showHint() {
  if (auto* o = pauseButton.Get()) o->SetActive(false);
  if (auto* t = txt_Tutorial.Get()) t->SetText(text);
  if (auto* o = image.Get()) o->SetActive(true);
}

void TutorialHint::keepOn() {
  if (auto* o = pauseButton.Get()) o->SetActive(true);
  PlayerMovement::stableSpeed = SpeedController::Instance()->StableSpeed();
  if (auto* t = txt_Tutorial.Get()) t->SetText("");
  if (auto* o = image.Get()) o->SetActive(false);
}

void TutorialHint::AddButtonHandler(const Kind& kind) {
  eng::Object* o = runtime().Find(kind.button);
  eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
  if (!b) {
    runtime().log().Warning(std::string("TutorialHint: no button at \"") + kind.button + "\"");
    return;
  }
  // One-shot: the handler removes itself from the click event while the click runs.
  auto id = std::make_shared<int>(0);
  eng::Handle<TutorialHint> self(this);
  eng::Handle<eng::Button> button(b);
  bool* flag = kind.flag;
  *id = b->onClick.Add([self, button, flag, id] {
    if (auto* s = self.Get()) {
      s->keepOn();
      *flag = false;
    }
    if (auto* bt = button.Get()) bt->onClick.Remove(*id);
  });
}

}  // namespace dichroma

#include "game/collect/collection_display.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/player_movement.hpp"

namespace dichroma {

namespace {
// The scene's character, without making a game manager where there is none.
PlayerMovement* SceneCharacter() {
  if (!GameManager::HasInstance() && !eng::rt().FindObjectOfType<GameManager>(true)) return nullptr;
  return GameManager::Instance()->Player();
}
}  // namespace

void CollectionDisplay::Awake() {
  if (eng::Object* v = object().FindChild("Value")) valueText = v->GetComponent<eng::Text>();
  if (!valueText) runtime().log().Warning("CollectionDisplay: no text on a child named \"Value\"");
}

void CollectionDisplay::Start() {
  // The character is made from the catalogue and may come after this panel is first shown.
  StartCoroutine([](CollectionDisplay* self) -> eng::Routine {
    co_await eng::WaitUntil([] { return SceneCharacter() != nullptr; });
    PlayerMovement* p = SceneCharacter();
    self->player = p;
    eng::Handle<CollectionDisplay> me(self);
    self->subscription_ = p->UpdateJumpTimes.Add([me](int v) {
      if (auto* d = me.Get()) d->UpdateValue(v);
    });
  }(this));
}

void CollectionDisplay::UpdateValue(int value) {
  if (valueText) valueText->SetText(std::to_string(value));
}

void CollectionDisplay::OnDestroy() {
  if (player && subscription_) player->UpdateJumpTimes.Remove(subscription_);
  subscription_ = 0;
}

}  // namespace dichroma

/*
 * Plays a short pop on its own object: Show restarts the clock and activates the object, and
 * Update shrinks it to normal size, then deactivates it.
 */
#include "game/ui/hint_tick.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/runtime.hpp"
#include "game/audio/audio_event.hpp"
#include "game/audio/audio_manager.hpp"

namespace dichroma {

void HintTick::Show() {
  shownFor_ = 0;
  object().SetActive(true);
  transform().SetLocalScale(popScale);
  // the effects switch of the settings decides, as for the jump and switch sounds
  const bool effects = !AudioManager::HasInstance() || AudioManager::Instance()->SFX;
  if (effects && sound) sound->Play(GetComponent<eng::AudioSource>());
}

void HintTick::Update() {
  shownFor_ += runtime().time().unscaledDeltaTime();
  // A popSeconds of 0 or less skips the pop and avoids dividing by zero.
  const float k = popSeconds > 0 ? std::min(1.0f, static_cast<float>(shownFor_) / popSeconds) : 1.0f;
  // Linear: from popScale 1.35, halfway through the pop gives 1.175.
  transform().SetLocalScale(popScale + (1.0f - popScale) * k);
  if (shownFor_ >= showSeconds) object().SetActive(false);
}

}  // namespace dichroma

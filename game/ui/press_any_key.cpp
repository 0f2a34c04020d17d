/*
 * Swaps the title art for the menu at the first key press, once Start has reset the time scale,
 * the start caption and the flag that lets this happen once.
 */
#include "game/ui/press_any_key.hpp"

#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/player_data.hpp"

namespace dichroma {

void PressAnyKey::Start() {
  // a menu reached from an open pause menu starts unpaused
  runtime().time().SetTimeScale(1);
  // A stored level of 0 or below means a new player.
  if (auto* t = continue1.Get()) t->SetText(PlayerData::TempData().currentLevel <= 0 ? "新游戏" : "继续");
  isSet = false;
}

void PressAnyKey::Update() {
  if (isSet || !runtime().input().anyKeyDown()) return;
  if (auto* o = press.Get()) o->SetActive(false);
  if (auto* o = menu.Get()) o->SetActive(true);
  if (auto* o = tile.Get()) o->SetActive(false);
  isSet = true;
}

}  // namespace dichroma

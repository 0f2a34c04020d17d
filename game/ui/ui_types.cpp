/*
 * Connects the UI classes to the names that authored content uses for them. RegisterUiTypes fills
 * three tables: the operations a button can call, the component types with their fields, and the
 * dialog behaviour, clip and track kinds for timelines. The strings are the keys and the member
 * pointers only say where a value goes, so a C++ member can be renamed freely while its string
 * must keep matching the scenes. RegisterUiState is separate: it installs a writer that reads the
 * live interface each time it is run and changes nothing in it.
 */
#include "game/ui/ui_types.hpp"

#include "engine/core/object_template.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/platform/state_report.hpp"
#include "engine/render/sprite.hpp"
#include "engine/timeline/timeline_registry.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_calls.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/audio/audio_event.hpp"
#include "game/flow/game_manager.hpp"
#include "game/ui/assist_setting.hpp"
#include "game/ui/dialog_behaviour.hpp"
#include "game/ui/dialog_clip.hpp"
#include "game/ui/dialog_panel.hpp"
#include "game/ui/dialog_track.hpp"
#include "game/ui/hint_tick.hpp"
#include "game/ui/level_button.hpp"
#include "game/ui/level_display.hpp"
#include "game/ui/menu_manager.hpp"
#include "game/ui/press_any_key.hpp"
#include "game/ui/setting.hpp"
#include "game/ui/show_text.hpp"
#include "game/ui/text_show2.hpp"
#include "game/ui/text_show3.hpp"
#include "game/ui/ui_manager.hpp"

namespace dichroma {

namespace {

// The fields the three hint classes share live in their base.
template <class T>
void HintFields(eng::TypeBuilder<T> t) {
  // The three hint classes inherit these members, so an expression like &T::text has the type of a
  // pointer to a member of the base, not of T. That is why each field type is spelled out instead
  // of being left to deduction. The "template" keyword is required because t depends on T.
  t.template Field<eng::Handle<eng::Text>>("txt_Tutorial", &T::txt_Tutorial)
      .template Field<std::string>("text", &T::text)
      .template Field<eng::Handle<eng::Object>>("image", &T::image)
      .template Field<eng::Handle<eng::Object>>("pauseButton", &T::pauseButton)
      .template Field<eng::Handle<HintTick>>("tick", &T::tick);
}

}  // namespace

namespace {
// Operations the scenes bind to buttons (onClickCalls of a Button).
void RegisterButtonCalls() {
  using eng::UiCalls;
  UiCalls::Register<menuManager>("NewGameForEndless", &menuManager::NewGameForEndless);
  UiCalls::Register<menuManager>("Level0", &menuManager::Level0);
  UiCalls::Register<menuManager>("QuitGame", &menuManager::QuitGame);
  UiCalls::Register<menuManager>("continueGame", &menuManager::continueGame);
  // The UIManager entries are all plain void actions. The menu's stepped routines, such as
  // OpenPauseMenu, are not offered to buttons under their own names.
  UiCalls::Register<UIManager>("Resume", &UIManager::Resume);
  UiCalls::Register<UIManager>("PauseBtn", &UIManager::PauseBtn);
  UiCalls::Register<UIManager>("StaffBtn", &UIManager::StaffBtn);
  UiCalls::Register<UIManager>("ChooseLevel", &UIManager::ChooseLevel);
  UiCalls::Register<UIManager>("CloseStaffMenu", &UIManager::CloseStaffMenu);
  UiCalls::Register<GameManager>("NewGame", &GameManager::NewGame);
  UiCalls::Register<GameManager>("NextLevel", &GameManager::NextLevel);
  UiCalls::Register<GameManager>("MainMenu", &GameManager::MainMenu);
  UiCalls::Register<GameManager>("Reborn", &GameManager::Reborn);
  UiCalls::Register<GameManager>("FinishDialog", &GameManager::FinishDialog);
}
}  // namespace

// Registers the button operations first, then the components, then the timeline kinds. A new
// authored field needs an entry here under the exact name used in the content.
void RegisterUiTypes(eng::TypeRegistry& reg) {
  RegisterButtonCalls();
  // The DialogPanel handle is left out on purpose: it is found on the child "Dialog" at creation,
  // not authored.
  reg.Component<UIManager>("UIManager")
      .Field("PauseMenu", &UIManager::PauseMenu)
      .Field("PausePanel", &UIManager::PausePanel)
      .Field("deadPanel", &UIManager::deadPanel)
      .Field("pauseButton", &UIManager::pauseButton)
      .Field("Btn_Resume", &UIManager::Btn_Resume)
      .Field("LevelPanel", &UIManager::LevelPanel)
      .Field("LevelComplete", &UIManager::LevelComplete)
      .Field("StaffPanel", &UIManager::StaffPanel);

  reg.Component<menuManager>("menuManager")
      .Field("endlessButton", &menuManager::endlessButton)
      .Field("endlessLock", &menuManager::endlessLock)
      .Field("endlessHint", &menuManager::endlessHint);
  reg.Component<PressAnyKey>("PressAnyKey")
      .Field("isSet", &PressAnyKey::isSet)
      .Field("press", &PressAnyKey::press)
      .Field("menu", &PressAnyKey::menu)
      .Field("tile", &PressAnyKey::tile)
      .Field("continue1", &PressAnyKey::continue1);
  reg.Component<LevelDisplay>("LevelDisplay")
      .Field("Cell", &LevelDisplay::Cell)
      .Field("Floor", &LevelDisplay::Floor)
      .Field("Top", &LevelDisplay::Top)
      .Field("TypeA", &LevelDisplay::TypeA)
      .Field("TypeB", &LevelDisplay::TypeB)
      .Field("Container", &LevelDisplay::Container);
  reg.Component<LevelButton>("LevelButton")
      .Field("lableText", &LevelButton::lableText)
      .Field("evaluationText", &LevelButton::evaluationText);
  reg.Component<Setting>("Setting");
  reg.Component<AssistSetting>("AssistSetting").Field("coyoteTime", &AssistSetting::coyoteTime);

  reg.Component<HintTick>("HintTick")
      .Field("sound", &HintTick::sound)
      .Field("showSeconds", &HintTick::showSeconds)
      .Field("popSeconds", &HintTick::popSeconds)
      .Field("popScale", &HintTick::popScale);
  // Each hint type is registered under its own name but gets the same five fields, so a field
  // added to HintFields appears on all three.
  HintFields(reg.Component<ShowText>("ShowText"));
  HintFields(reg.Component<textShow2>("textShow2"));
  HintFields(reg.Component<textShow3>("textShow3"));

  reg.Component<DialogPanel>("DialogPanel").Field("OptionPref", &DialogPanel::OptionPref);
  // The dialog data nests: these values belong to the behaviour, the clip below holds a behaviour
  // as its one field, and the track carries clips of that kind.
  eng::TimelineRegistry::RegisterBehaviour<DialogBehaviour>("DialogBehaviour")
      .Field("Name", &DialogBehaviour::Name)
      .Field("Content", &DialogBehaviour::Content)
      .Field("FontSize", &DialogBehaviour::FontSize)
      .Field("requirePause", &DialogBehaviour::requirePause)
      .Field("duration", &DialogBehaviour::duration);
  eng::TimelineRegistry::RegisterClip<DialogClip>("DialogClip").Field("DialogBehaviour", &DialogClip::DialogBehaviour);
  // The clip kind is given by name, so this string must equal the one "DialogClip" is registered
  // under.
  eng::TimelineRegistry::RegisterTrack<DialogTrack>("DialogTrack").Carries("DialogClip");
}

// The static flag makes repeated calls harmless; without it each call would add another writer.
void RegisterUiState() {
  static bool done = false;
  if (done) return;
  done = true;
  // The lambda captures nothing and looks up the UI system and manager on every run, so it holds
  // no pointer into a scene that has since been unloaded. With no UI system the "focus" key is
  // absent; a null value means the system exists but nothing has the focus.
  eng::StateReport::AddWriter([](nlohmann::json& game) {
    nlohmann::json ui = nlohmann::json::object();
    // the control with the keyboard focus in the open panel (its object's name), or null
    if (auto* uis = eng::rt().Get<eng::UISystem>())
      ui["focus"] = uis->focused() ? nlohmann::json(uis->focused()->object().name()) : nlohmann::json();
    // UIManager belongs to level scenes, so elsewhere the entry holds at most "focus". Checking
    // HasInstance first avoids asking for an instance that is not there.
    if (UIManager::HasInstance()) {
      UIManager* m = UIManager::Instance();
      // False covers both an empty handle and an object hidden by an inactive parent, so the
      // summary does not tell these apart.
      auto shown = [](const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); };
      ui["pauseMenu"] = shown(m->PauseMenu);
      ui["pausePanel"] = shown(m->PausePanel);
      ui["deadPanel"] = shown(m->deadPanel);
      ui["levelComplete"] = shown(m->LevelComplete);
      ui["staffPanel"] = shown(m->StaffPanel);
      ui["gradeImages"] = m->gradeImages().size();
      // Without the child or its Text component the "subtitle" key is left out rather than written
      // empty.
      if (eng::Object* t = m->object().FindChild("Text-1"))
        if (auto* text = t->GetComponent<eng::Text>()) ui["subtitle"] = text->text();
      // "dialog" likewise appears only while the panel's handle resolves.
      if (DialogPanel* d = m->DialogPanel.Get())
        ui["dialog"] = {{"box", d->boxShown()},
                        {"waitTip", d->waitTipShown()},
                        {"name", d->shownName()},
                        {"content", d->shownContent()}};
    }
    // Replaces any earlier "ui" value as a whole, so no key from a previous run lingers.
    game["ui"] = std::move(ui);
  });
}

}  // namespace dichroma

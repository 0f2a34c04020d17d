#include "game/ui/ui_manager.hpp"

#include <charconv>
#include <functional>

#include "engine/anim/animator.hpp"
#include "engine/assets/asset_catalogue.hpp"
#include "engine/render/resources.hpp"
#include "engine/render/sprite.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/collect/coll_cube.hpp"
#include "game/collect/collect_manager.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/player_data.hpp"
#include "game/flow/speed_controller.hpp"
#include "game/player/player_movement.hpp"
#include "game/player/step_bump.hpp"
#include "game/ui/dialog_panel.hpp"

namespace dichroma {

namespace {

// Menu opening/closing animation length, real seconds.
constexpr double kPauseAnimSeconds = 0.21;
// How long the "loading" background shows before a sub-panel, real seconds.
constexpr double kPanelSwapSeconds = 0.1;

void Wire(eng::Object* parent, const char* child, std::function<void()> action) {
  if (!parent) return;
  eng::Object* o = parent->FindChild(child);
  eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
  if (!b) {
    eng::rt().log().Warning(std::string("UIManager: no button \"") + child + "\" under \"" + parent->name() + "\"");
    return;
  }
  b->onClick.Add(std::move(action));
}

void SetActive(const eng::Handle<eng::Object>& o, bool on) {
  if (auto* p = o.Get()) p->SetActive(on);
}

}  // namespace

std::string UIManager::SubtitleFor(float s, float r) {
  if (s >= 10) return "";
  if (s >= 8) {
    if (r > 0.6f) return "跑的太慢了，我还能按时赶到吗？";
    if (r > 0.3f) return "我累了吗？";
    return "其实我也很想坚持下去……";
  }
  if (s >= 6) {
    if (r > 0.6f) return "不能一而再，再而三地降低底线了……";
    if (r > 0.3f) return "我累了吗？";
    return "其实我也很想坚持下去……";
  }
  if (r > 0.6f) return "我已经跑不动了……";
  if (r > 0.3f) return "懦弱的我也许会永远迷失在这个世界吧……";
  return "难道只能放弃了吗？";
}

int UIManager::GradeImageFor(float s) {
  if (s >= 10) return 1;
  if (s >= 8) return 3;
  return 2;
}

int UIManager::StarsFor(float s) {
  if (s >= 10) return 3;
  if (s >= 8) return 2;
  return 1;
}

std::string UIManager::GetSubtitle() {
  const float s = SpeedController::Instance()->StableSpeed();
  // no draw at the top speed: the shared generator's sequence stays as it was
  if (s >= 10) return "";
  return SubtitleFor(s, runtime().random().value());
}

void UIManager::Awake() {
  Singleton<UIManager>::Awake();
  auto& rt = runtime();

  eng::Object* dead = deadPanel.Get();
  selectDiff = dead ? dead->FindChild("selectDiff") : nullptr;
  if (eng::Object* title = dead ? dead->FindChild("Title") : nullptr)
    if (auto* t = title->GetComponent<eng::Text>()) deadTitle_ = t->text();

  eng::Handle<eng::Object> diff = selectDiff;
  // The panel's main action (Enter, or R from anywhere on it): the same level again at
  // the speed in force, in one press; "difficulty" opens the choice of another speed.
  Wire(dead, "retry", [] { GameManager::Instance()->NewGame(); });
  Wire(dead, "difficulty", [diff] { SetActive(diff, true); });
  Wire(dead, "back", [] { GameManager::Instance()->MainMenu(); });
  Wire(dead, "reborn", [] { AdsManager::Instance()->ShowAds(); });
  Wire(selectDiff.Get(), "back", [diff] { SetActive(diff, false); });
  Wire(selectDiff.Get(), "down", [] {
    auto* gm = GameManager::Instance();
    auto* sc = SpeedController::Instance();
    sc->SetSpeed(gm->NextConfig().Speed);
    PlayerData::SaveCurrentSpeed(sc->StableSpeed());
    gm->NewGame();
  });
  Wire(selectDiff.Get(), "release", [] {
    auto* gm = GameManager::Instance();
    auto* sc = SpeedController::Instance();
    sc->SetSpeed(gm->TopConfig().Speed);
    PlayerData::SaveCurrentSpeed(sc->StableSpeed());
    gm->NewGame();
  });
  eng::Handle<UIManager> self(this);
  if (eng::Object* pb = pauseButton.Get()) {
    if (auto* b = pb->GetComponent<eng::Button>())
      b->onClick.Add([self] {
        if (auto* ui = self.Get()) ui->PauseBtn();
      });
    else rt.log().Warning("UIManager: the pause button has no Button");
  }
  Wire(LevelComplete.Get(), "higher", [] {
    // the list position stays: gravity, spring and bump remain those of the entry in force
    SpeedController::Instance()->SetSpeed(10);
    GameManager::Instance()->NextLevel();
  });
  Wire(LevelComplete.Get(), "next", [] { GameManager::Instance()->NextLevel(); });

  if (eng::Object* t = object().FindChild("Text-1")) subtitle = t->GetComponent<eng::Text>();
  if (auto* st = subtitle.Get()) st->SetText(GetSubtitle());

  if (eng::Object* d = object().FindChild("Dialog")) DialogPanel = d->GetComponent<dichroma::DialogPanel>();

  if (auto* director = rt.FindObjectOfType<eng::PlayableDirector>(false)) {
    director->Play();
    story_ = director;
  }

  if (auto* cat = rt.Get<eng::AssetCatalogue>()) {
    completeLoad_ = cat->LoadAssetsAsync<eng::Sprite>("Complete");
    completeLoad_.Completed += [self](const eng::AsyncHandle<std::vector<std::shared_ptr<eng::Sprite>>>& op) {
      UIManager* ui = self.Get();
      if (!ui) return;
      for (const auto& s : op.Result()) {
        if (!s) continue;
        int n = 0;
        const std::string& name = s->name;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
        if (ec != std::errc() || end != name.data() + name.size()) {
          ui->runtime().log().Warning("UIManager: grade image \"" + name + "\" is not named by a number");
          continue;
        }
        ui->LevelCompleteImage[n] = s;
      }
    };
  }
}

void UIManager::SetOverrideSprite(const char* resource) {
  eng::Object* m = PauseMenu.Get();
  eng::Image* img = m ? m->GetComponent<eng::Image>() : nullptr;
  if (img) img->overrideSprite = eng::Resources::LoadSprite(runtime(), resource);
}

// The pause routines may be run by the game manager: after each wait they check that
// this interface still exists before touching it. Each opening or closing takes a new
// pause generation; a routine whose generation was overtaken during its wait (Escape
// twice within the 0.21 s, resume then Escape) leaves its last step to the newer one, so
// the pause flag, the menu and the time scale always end up agreeing.
eng::Routine UIManager::OpenPauseMenu() {
  eng::Handle<UIManager> self(this);
  const int generation = ++pauseGeneration_;
  GameManager::Instance()->isPauseShow = true;
  // a menu opens on its own panel: a staff or level panel left open by an Escape, or
  // the panel of a menu that was closing, does not show through
  SetActive(PausePanel, false);
  SetActive(LevelPanel, false);
  SetActive(StaffPanel, false);
  if (eng::Object* m = PauseMenu.Get()) {
    // the authored background, not the staff list's
    if (auto* img = m->GetComponent<eng::Image>()) img->overrideSprite = nullptr;
    m->SetActive(true);
    if (auto* a = m->GetComponent<eng::Animator>()) {
      a->SetEnabled(true);
      a->Play("PauseShow", 0, 0);
    }
  }
  co_await eng::WaitForSecondsRealtime(kPauseAnimSeconds);
  if (!self || generation != pauseGeneration_) co_return;
  SetActive(PausePanel, true);
  runtime().time().SetTimeScale(0);
}

eng::Routine UIManager::ClosePauseMenu() {
  eng::Handle<UIManager> self(this);
  const int generation = ++pauseGeneration_;
  runtime().time().SetTimeScale(1);
  auto* gm = GameManager::Instance();
  gm->isPauseShow = false;
  gm->isLevelShow = false;
  if (eng::Object* m = PauseMenu.Get())
    if (auto* a = m->GetComponent<eng::Animator>()) a->Play("PauseClose", 0, 0);
  co_await eng::WaitForSecondsRealtime(kPauseAnimSeconds);
  if (!self || generation != pauseGeneration_) co_return;
  SetActive(PauseMenu, false);
  // the level list closes with the menu (the back key leaves it open otherwise), so the
  // next opening shows the pause panel alone
  SetActive(LevelPanel, false);
  SetActive(StaffPanel, false);
}

eng::Routine UIManager::OpenLevelMenu() {
  eng::Handle<UIManager> self(this);
  const int generation = pauseGeneration_;
  SetActive(PausePanel, false);
  GameManager::Instance()->isLevelShow = true;
  SetOverrideSprite("UI/Menu_Loading");
  co_await eng::WaitForSecondsRealtime(kPanelSwapSeconds);
  if (!self || generation != pauseGeneration_) co_return;
  SetOverrideSprite("UI/Menu_Space");
}

eng::Routine UIManager::OpenStaffMenu() {
  eng::Handle<UIManager> self(this);
  const int generation = pauseGeneration_;
  SetActive(PausePanel, false);
  GameManager::Instance()->isLevelShow = true;
  SetOverrideSprite("UI/Menu_Loading");
  co_await eng::WaitForSecondsRealtime(kPanelSwapSeconds);
  // the menu closed (or opened anew) meanwhile: the staff list does not pop up over it
  if (!self || generation != pauseGeneration_) co_return;
  SetOverrideSprite("UI/Menu_StaffName");
  SetActive(StaffPanel, true);
}

void UIManager::CloseStaffMenu() {
  SetActive(StaffPanel, false);
  GameManager::Instance()->isLevelShow = false;
  SetOverrideSprite("UI/Menu_Space");
  SetActive(PausePanel, true);
}

void UIManager::Resume() { StartCoroutine(ClosePauseMenu()); }

void UIManager::PauseBtn() {
  auto* gm = GameManager::Instance();
  if (gm->isPauseShow || gm->gameOver || gm->isGoalShow) return;
  StartCoroutine(OpenPauseMenu());
}

void UIManager::StaffBtn() { StartCoroutine(OpenStaffMenu()); }

void UIManager::ChooseLevel() { StartCoroutine(OpenLevelMenu()); }

void UIManager::deadUI(bool state) {
  eng::Object* dead = deadPanel.Get();
  if (!dead) return;
  if (!state && deathPanelPending()) {
    // a panel still waiting never comes up; the pause button it took comes back
    deadShowToken_ = 0;
    if (!dead->activeSelf()) SetActive(pauseButton, true);
  }
  if (state == dead->activeSelf()) return;
  if (state) ShowDeathTitle();
  SetActive(pauseButton, !state);
  dead->SetActive(state);
  // a line still waiting for its tap would stand over the panel and the character it lets
  // the player see; it comes back with the run (a revival) as it was
  if (auto* d = DialogPanel.Get()) d->object().SetActive(!state);
}

void UIManager::ShowDeathTitle() {
  eng::Object* dead = deadPanel.Get();
  eng::Object* title = dead ? dead->FindChild("Title") : nullptr;
  auto* t = title ? title->GetComponent<eng::Text>() : nullptr;
  if (!t) return;
  const PlayerMovement* p = GameManager::HasInstance() ? GameManager::Instance()->Player() : nullptr;
  const StepBump* bump = p ? p->GetComponent<StepBump>() : nullptr;
  t->SetText(bump && bump->stalled() ? "被挡住了" : deadTitle_);
}

void UIManager::DeadUIAfterDeath() {
  eng::Object* dead = deadPanel.Get();
  if (!dead || dead->activeSelf() || deathPanelPending()) return;
  SetActive(pauseButton, false);
  deadShowToken_ = ++lastDeadShowToken_;
  StartCoroutine(ShowDeadPanelLater(deadShowToken_));
}

eng::Routine UIManager::ShowDeadPanelLater(unsigned token) {
  co_await eng::WaitForSecondsRealtime(kDeathPanelDelay);
  if (token != deadShowToken_) co_return;
  deadShowToken_ = 0;
  deadUI(true);
}

// The story's last line would otherwise stay on screen for the rest of the level: nothing
// in the timeline content hides it.
void UIManager::Update() {
  if (story_.Empty()) return;
  eng::PlayableDirector* d = story_.Get();
  if (d && d->state() != eng::PlayState::Stopped) return;
  story_ = nullptr;
  if (GameManager::HasInstance()) GameManager::Instance()->FinishDialog();
}

void UIManager::EndStory() {
  // stopped first: a pausing line cut short by the stop shows its box and tip once more
  if (eng::PlayableDirector* d = story_.Get()) d->Stop();
  story_ = nullptr;
  if (GameManager::HasInstance()) GameManager::Instance()->FinishDialog();
}

void UIManager::Complete() {
  EndStory();
  const int n = GradeImageFor(SpeedController::Instance()->StableSpeed());
  if (eng::Object* lc = LevelComplete.Get()) {
    eng::Object* io = lc->FindChild("Image");
    eng::Image* img = io ? io->GetComponent<eng::Image>() : nullptr;
    auto it = LevelCompleteImage.find(n);
    if (it == LevelCompleteImage.end())
      runtime().log().Warning("UIManager: grade image " + std::to_string(n) + " is not loaded");
    else if (img) img->sprite = it->second;
    // the header's stars: as many as the medal shows, the other slots stay dim
    if (eng::Object* stars = lc->FindChild("Stars")) {
      const int earned = StarsFor(SpeedController::Instance()->StableSpeed());
      for (int i = 1; i <= 3; ++i)
        if (eng::Object* star = stars->FindChild(std::to_string(i))) star->SetActive(i <= earned);
    }
    // The run's cubes of those the level laid: the ones collected, and the ones still
    // lying in the map (spawned or placed in its modules; a collected cube stays until
    // its collect animation ends, so it is told apart by its flag).
    if (eng::Object* co = lc->FindChild("Cubes"))
      if (auto* t = co->GetComponent<eng::Text>()) {
        const int got = CollectManager::HasInstance() ? CollectManager::Instance()->CurCount() : 0;
        int left = 0;
        for (CollCube* c : runtime().FindObjectsOfType<CollCube>()) left += c->taken ? 0 : 1;
        // a level without cubes (the early tutorials) shows none
        t->SetText(got + left == 0 ? "" : "方块 " + std::to_string(got) + " / " + std::to_string(got + left));
      }
    lc->SetActive(true);
  }
}

void UIManager::SetSubtitle(const std::string& text) {
  eng::Text* st = subtitle.Get();
  if (!st || st->text() == text) return;
  eng::Object& o = st->object();
  o.SetActive(false);
  st->SetText(text);
  o.SetActive(true);
}

}  // namespace dichroma

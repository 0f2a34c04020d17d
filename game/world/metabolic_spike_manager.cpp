#include "game/world/metabolic_spike_manager.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/runtime.hpp"
#include "engine/ui/text.hpp"
#include "game/world/metabolic_spike.hpp"

namespace dichroma {

void MetabolicSpikeManager::Register(MetabolicSpike* spike, std::function<void()> callback,
                                     std::function<void(float)> safe) {
  eng::Handle<MetabolicSpike> h(spike);
  metabolicSpikes.push_back(h);
  Entry e;
  e.spike = h;
  // a spike destroyed between two deliveries is skipped, then taken out
  e.switchId = SwitchColor.Add([h, cb = std::move(callback)] {
    if (h && cb) cb();
  });
  e.safeId = OnSafeTime.Add([h, cb = std::move(safe)](float t) {
    if (h && cb) cb(t);
  });
  entries.push_back(std::move(e));
}

void MetabolicSpikeManager::Clear() { metabolicSpikes.clear(); }

void MetabolicSpikeManager::DropDead() {
  std::erase_if(entries, [this](const Entry& e) {
    if (e.spike) return false;
    SwitchColor.Remove(e.switchId);
    OnSafeTime.Remove(e.safeId);
    return true;
  });
  std::erase_if(metabolicSpikes, [](const eng::Handle<MetabolicSpike>& h) { return !h; });
}

void MetabolicSpikeManager::Awake() {
  Singleton<MetabolicSpikeManager>::Awake();
  StartCoroutine(Switch());
  StartCoroutine(Safe());

  if (eng::Object* ui = runtime().Find("UIManager")) {
    if (eng::Object* label = ui->FindChild("CountDownLabel")) label->SetActive(true);
    if (eng::Object* cd = ui->FindChild("CountDown")) {
      text = cd->GetComponent<eng::Text>();
      cd->SetActive(true);
    }
  }
}

// Both clocks keep to the schedule set when they start (flips at 0, changeTime, 2 changeTime...;
// safe periods centred on them), so a late frame never pushes a later flip out of its safe period.
eng::Routine MetabolicSpikeManager::Switch() {
  const float period = changeTime;
  double next = runtime().time().time();
  for (;;) {
    DropDead();
    SwitchColor.Invoke();
    countdown = period;
    next += period;
    co_await eng::WaitForSeconds(next - runtime().time().time());
  }
}

eng::Routine MetabolicSpikeManager::Safe() {
  const float period = changeTime;
  double next = runtime().time().time() + (changeTime - 0.5 * safeTime);
  co_await eng::WaitForSeconds(next - runtime().time().time());
  for (;;) {
    DropDead();
    OnSafeTime.Invoke(safeTime);
    next += period;
    co_await eng::WaitForSeconds(next - runtime().time().time());
  }
}

void MetabolicSpikeManager::FixedUpdate() { countdown -= runtime().time().fixedDeltaTime(); }

void MetabolicSpikeManager::Update() {
  if (!text) return;
  // The tenths shown change every 5 frames or so: while the countdown stays within 0.0499
  // of the shown value, the same text would come out (never near zero, where the sign
  // of "-0.0" depends on which side it is).
  const double left = countdown;
  if (left > shownLow && left < shownHigh) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fS", left);
  const double value = std::strtod(buf, nullptr);
  shownLow = value == 0 ? 1 : value - 0.0499;
  shownHigh = value == 0 ? 0 : value + 0.0499;
  if (shown != buf) {
    shown = buf;
    text->SetText(shown);
  }
}

}  // namespace dichroma

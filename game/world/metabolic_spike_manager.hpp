#pragma once
// The shared clock of the metabolic spikes: every changeTime seconds all registered spikes
// flip colour, and around each flip (safeTime long, centred on it) they are all harmless.
// Shows the seconds to the next flip in the interface's "CountDown" text ("3.7S").
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/event.hpp"
#include "game/core/singleton.hpp"

namespace eng {
class Text;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class MetabolicSpike;

class MetabolicSpikeManager : public Singleton<MetabolicSpikeManager> {
 public:
  // Adds the spike and its flip and safe-period callbacks (called back in registration
  // order; a destroyed spike's callbacks are taken out).
  void Register(MetabolicSpike* spike, std::function<void()> callback, std::function<void(float)> safe);
  // Empties the spike list; the callbacks stay.
  void Clear();

  // Seconds left to the next flip, as shown.
  float Countdown() const { return countdown; }
  size_t SpikeCount() const { return metabolicSpikes.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  friend void RegisterWorldTypes(eng::TypeRegistry& reg);

  struct Entry {
    eng::Handle<MetabolicSpike> spike;
    int switchId = 0;
    int safeId = 0;
  };
  eng::Routine Switch();
  eng::Routine Safe();
  // Takes the callbacks of destroyed spikes out of both lists.
  void DropDead();

  std::vector<eng::Handle<MetabolicSpike>> metabolicSpikes;
  // Authored seconds: length of a safe period and time between flips.
  float safeTime = 0.6f;
  float changeTime = 4;
  float countdown = 0;
  eng::Event<> SwitchColor;
  eng::Event<float> OnSafeTime;
  eng::Handle<eng::Text> text;
  std::vector<Entry> entries;
  std::string shown;
  // countdown values that show as `shown` for sure (an empty range: format again)
  double shownLow = 1, shownHigh = 0;
};

}  // namespace dichroma

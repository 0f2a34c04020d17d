#pragma once
// The audio settings panel: music and effects switches and their two level sliders.
// Changes apply at once to the audio manager and mixer and to the record in memory; the
// save file follows half a second after the last change, when the window loses focus and
// when the panel is closed (deactivated).
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Slider;
class Toggle;
}  // namespace eng

namespace dichroma {

class Setting : public eng::Component {
 public:
  // A change reaches the save file this long after the last one (a slider drag sends a
  // change per frame), real seconds.
  static constexpr double kSaveDelay = 0.5;

  // Finds the controls, adds their change handlers (on the first call only) and sets them
  // from the saved settings.
  void Init();
  // Focus lost (the app going to the background): a change not yet saved is saved now.
  void OnFocusChanged(bool focused);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetSFX(bool state);
  void SetBGM(bool state);
  void SetSFXVolume(float value);
  void SetBGMVolume(float value);
  // The record takes the controls' values; the file follows after kSaveDelay.
  void Changed();

  eng::Handle<eng::Toggle> SFX;
  eng::Handle<eng::Toggle> BGM;
  eng::Handle<eng::Slider> SFXVolume;
  eng::Handle<eng::Slider> BGMVolume;
  // The controls the change handlers were added to.
  eng::Handle<eng::Toggle> wiredSFX, wiredBGM;
  eng::Handle<eng::Slider> wiredSFXVolume, wiredBGMVolume;
  // Unscaled time at which the record is written; negative when nothing waits.
  double saveAt_ = -1;
  // Init is setting the controls from the record.
  bool applying_ = false;
};

}  // namespace dichroma

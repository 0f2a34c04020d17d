#pragma once
// The audio settings panel: music and effects switches and their two level sliders.
// Changes apply at once to the audio manager and mixer; the four values are saved when
// the panel is closed (deactivated).
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Slider;
class Toggle;
}  // namespace eng

namespace dichroma {

class Setting : public eng::Component {
 public:
  // Finds the controls, adds their change handlers (again on every call) and sets them
  // from the saved settings.
  void Init();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void SetSFX(bool state);
  void SetBGM(bool state);
  void SetSFXVolume(float value);
  void SetBGMVolume(float value);

  eng::Handle<eng::Toggle> SFX;
  eng::Handle<eng::Toggle> BGM;
  eng::Handle<eng::Slider> SFXVolume;
  eng::Handle<eng::Slider> BGMVolume;
};

}  // namespace dichroma

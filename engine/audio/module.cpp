/*
 * Connects the audio types to the engine: the fields of AudioSource to the type registry,
 * AudioSystem to a runtime, and loaders to file extensions. RegisterTypes() and Install() look for
 * an earlier registration first, so repeating them adds nothing.
 */
#include "engine/audio/module.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"

namespace eng::audio {

void RegisterTypes(TypeRegistry& reg) {
  // The component's name serves as the mark that registration has been done.
  if (reg.Find("AudioSource")) return;
  reg.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("pitch", &AudioSource::pitch)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("mixer", &AudioSource::mixer)
      .Field("outputGroup", &AudioSource::outputGroup);
}

void Install(Runtime& rt) {
  if (!rt.Get<AudioSystem>()) rt.AddSystem<AudioSystem>(rt);
}

void RegisterLoaders(const std::function<void(const std::string&, FileLoader)>& add) {
  // One loader serves both sound extensions, so telling the formats apart is left to
  // AudioClip::Load().
  FileLoader clip = [](const std::string& path, std::string& err) -> std::shared_ptr<Asset> {
    return AudioClip::Load(path, &err);
  };
  add(".wav", clip);
  add(".ogg", clip);
  add(".mixer", [](const std::string& path, std::string& err) -> std::shared_ptr<Asset> {
    return AudioMixer::FromFile(path, &err);
  });
}

}  // namespace eng::audio

#pragma once
// Authored description of what to play: one or more clips, and how to start one of them
// on a given source. The base plays nothing.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/asset.hpp"

namespace dichroma {

class AudioEvent : public eng::Asset {
 public:
  virtual void Play(eng::AudioSource* source);

  // Authored, at least one clip (public so the content loader can fill it).
  std::vector<std::shared_ptr<eng::AudioClip>> _clips;
};

}  // namespace dichroma

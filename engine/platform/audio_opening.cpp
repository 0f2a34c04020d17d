#include "engine/platform/audio_opening.hpp"

#include <SDL.h>

#include "engine/audio/null_audio_backend.hpp"
#include "engine/audio/sdl_audio_backend.hpp"

namespace eng {

AudioOpening::AudioOpening(int channels, Warn warn, Opener open) : channels_(channels), warn_(std::move(warn)) {
  if (!open)
    open = [](int n, std::string& err) -> std::unique_ptr<AudioBackend> { return SdlAudioBackend::Open(n, err); };
#ifdef __EMSCRIPTEN__
  // the page has no threads to spare: opened now
  opened_ = open(channels_, error_);
#else
  thread_ = std::thread([this, open = std::move(open)] {
    opened_ = open(channels_, error_);
    // SDL frees its per-thread error text by itself only on threads it made
    SDL_TLSCleanup();
  });
#endif
}

AudioOpening::~AudioOpening() {
  if (thread_.joinable()) thread_.join();
}

AudioBackend& AudioOpening::Ready() const {
  if (ready_) return *ready_;
  if (thread_.joinable()) thread_.join();
  ready_ = std::move(opened_);
  if (!ready_) {
    if (warn_) warn_("AudioSystem: " + (error_.empty() ? std::string("no audio device") : error_) + "; sound is off");
    ready_ = std::make_unique<NullAudioBackend>(channels_);
  }
  return *ready_;
}

}  // namespace eng

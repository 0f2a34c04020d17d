#pragma once
// Plays nothing; remembers the plays and stops for tests and headless runs (the latest
// kHistory of them, so that an hour-long headless run does not grow). A voice
// "sounds" for its clip's length divided by its pitch, in real seconds, or until stopped
// when it loops.
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace eng {

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(int channels = 32);
  const char* name() const override { return "null"; }
  int channelCount() const override { return static_cast<int>(ends_.size()); }
  bool Play(const VoiceInfo& v) override;
  void Stop(const VoiceInfo& v, bool record) override;
  void SetGain(int channel, float gain) override;
  bool Playing(int channel) const override;
  void Update(double realTime) override { now_ = realTime; }

  static constexpr size_t kHistory = 4096;
  const std::vector<AudioRecord>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }
  // Current gain of a channel (what Mix_Volume would have been given), -1 when idle.
  float ChannelGain(int channel) const;

 private:
  std::vector<double> ends_;  // real time a channel falls silent; -1 idle
  std::vector<float> gains_;
  std::vector<AudioRecord> history_;
  double now_ = 0;
  void Record(AudioRecord r);
};

}  // namespace eng

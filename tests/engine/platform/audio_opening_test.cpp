/*
 * Checks the audio backend wrapper that opens the real device on a helper thread through a
 * callback given by the caller. A play request is forwarded to the opened device, or to a silent
 * null backend when the callback returns nullptr. The callbacks write to the tests' locals from
 * that thread, so those are read only after Play has returned or the wrapper has been destroyed.
 */
#include "engine/platform/audio_opening.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/null_audio_backend.hpp"

using eng::AudioBackend;
using eng::AudioOpening;

namespace {

// Looping matters: four samples at 44100 Hz last under 0.1 ms, and Playing is queried afterwards.
eng::VoiceInfo Voice(int channel) {
  eng::VoiceInfo v;
  v.channel = channel;
  v.clip = eng::AudioClip::FromPcm("tone", {0, 100, -100, 0}, 1, 44100);
  v.loop = true;
  return v;
}

}  // namespace

TEST(AudioOpening, TheDeviceOpensOnAHelperThreadAndPlaysOnceOpen) {
  std::thread::id openedOn;
  eng::NullAudioBackend* device = nullptr;
  std::vector<std::string> warnings;
  AudioOpening out(
      8, [&](const std::string& w) { warnings.push_back(w); },
      [&](int channels, std::string&) -> std::unique_ptr<AudioBackend> {
        openedOn = std::this_thread::get_id();
        auto d = std::make_unique<eng::NullAudioBackend>(channels);
        device = d.get();
        return d;
      });
  EXPECT_EQ(out.channelCount(), 8);
  ASSERT_TRUE(out.Play(Voice(3)));
  EXPECT_NE(openedOn, std::this_thread::get_id());
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->history().size(), 1u) << "the play reached the opened device";
  EXPECT_TRUE(out.Playing(3));
  EXPECT_STREQ(out.name(), "null");
  EXPECT_TRUE(warnings.empty());
}

TEST(AudioOpening, ADeviceThatCannotOpenLeavesTheGameSilentWithOneWarning) {
  std::vector<std::string> warnings;
  AudioOpening out(
      4, [&](const std::string& w) { warnings.push_back(w); },
      [](int, std::string& err) -> std::unique_ptr<AudioBackend> {
        err = "cannot open the audio device: no such device";
        return nullptr;
      });
  // every call works: the null backend stands in
  EXPECT_TRUE(out.Play(Voice(0)));
  out.SetGain(0, 0.5f);
  out.Update(1.0);
  out.Stop(Voice(0), true);
  EXPECT_FALSE(out.Playing(0));
  EXPECT_EQ(out.channelCount(), 4);
  // The callback's error text is wrapped in a prefix and a suffix, and the later calls add no
  // second warning.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{"AudioSystem: cannot open the audio device: no such device; sound is off"}));
}

TEST(AudioOpening, EndingBeforeAnySoundWaitsForTheHelper) {
  bool opened = false;
  {
    // No warning callback is given although opening fails, so this path also has to cope with an
    // empty one.
    AudioOpening out(2, nullptr, [&](int, std::string& err) -> std::unique_ptr<AudioBackend> {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      opened = true;
      err = "late";
      return nullptr;
    });
  }
  // The flag is set after a 20 ms sleep, so it is true here only if the destructor waited for the
  // helper.
  EXPECT_TRUE(opened);
}

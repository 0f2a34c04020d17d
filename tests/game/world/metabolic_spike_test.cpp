/*
 * Checks spikes that carry a colour of their own and swap it on one shared clock of 4 seconds. A
 * spike is live when its colour matches the character's and the clock is outside the safe period
 * around a swap; collider, alpha and the countdown text must agree with that. Each test builds its
 * level in MetabolicWorld, advances game time frame by frame and compares what the spikes and
 * their manager report with values worked out from the time.
 */
#include "game/world/metabolic_spike.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/platform/state_report.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/world/metabolic_spike_manager.hpp"
#include "game/world/world_types.hpp"
#include "tests/game/player/character_world.hpp"

namespace dichroma::test {
namespace {

// A level with metabolic spikes high above the run and the interface's countdown elements.
struct MetabolicWorld {
  CharacterWorld w;
  std::vector<MetabolicSpike*> spikes;
  eng::Object* label = nullptr;
  eng::Object* countdown = nullptr;
  explicit MetabolicWorld(int count) {
    w.Load([&](eng::Runtime& rt) {
      eng::Object* ui = rt.CreateObject("UIManager");
      label = rt.CreateObject("CountDownLabel", ui);
      countdown = rt.CreateObject("CountDown", ui);
      countdown->AddComponent<eng::Text>();
      // Both elements start hidden, so finding them active later proves that something in the
      // level showed them.
      label->SetActive(false);
      countdown->SetActive(false);
      // With a count of 0 no spike is made, which gives the level without metabolic spikes.
      for (int i = 0; i < count; ++i) {
        eng::Object* o = MakeBox(rt, "Metabolic" + std::to_string(i), {20.0f + 2 * i, 10}, {0.5f, 0.5f}, true, "Spike");
        o->AddComponent<eng::SpriteRenderer>()->color = {0.3f, 0.6f, 0.1f, 0.8f};
        spikes.push_back(o->AddComponent<MetabolicSpike>());
      }
    });
  }
  MetabolicSpikeManager* manager() { return MetabolicSpikeManager::Instance(); }
  std::string shown() { return countdown->GetComponent<eng::Text>()->text(); }
};

TEST(MetabolicSpikeTest, LiveOnlyWhenOwnColourMatchesAndNotSafe) {
  MetabolicWorld m(8);
  m.w.Frame();
  int red = 0;
  for (auto* s : m.spikes) {
    red += s->SelfIsRed() ? 1 : 0;
    auto* sr = s->GetComponent<eng::SpriteRenderer>();
    const bool live = s->SelfIsRed() == PlayerMovement::IsRed();
    EXPECT_EQ(s->IsLive(), live);
    EXPECT_EQ(s->GetComponent<eng::Collider2D>()->enabled(), live);
    EXPECT_FLOAT_EQ(sr->color.a, live ? 1.0f : 0.4f);
    EXPECT_FLOAT_EQ(sr->color.g, 0.6f);
  }
  // The test does not choose the colours. Were all eight alike, one of the two cases above would
  // go unchecked, so both must occur.
  ASSERT_GT(red, 0);
  ASSERT_LT(red, 8);
  // the character turns blue: every red spike is a ghost from the next frame
  m.w.Press("Switch");
  m.w.Frames(2);
  ASSERT_FALSE(PlayerMovement::IsRed());
  // The character is blue now and the clock is still far from the first safe period, so live
  // simply means not red.
  for (auto* s : m.spikes) EXPECT_EQ(s->GetComponent<eng::Collider2D>()->enabled(), !s->SelfIsRed());
}

TEST(MetabolicSpikeTest, SharedClockFlipsSafePeriodsAndCountdown) {
  MetabolicWorld m(6);
  ASSERT_TRUE(m.label->activeSelf());
  ASSERT_TRUE(m.countdown->activeSelf());
  m.w.Frame();
  // The clock starts at 4 and one frame leaves about 3.98, which still rounds to 4.0.
  EXPECT_EQ(m.shown(), "4.0S");
  std::vector<bool> start;
  for (auto* s : m.spikes) start.push_back(s->SelfIsRed());

  int flips = 0;
  bool wasFirst = m.spikes[0]->SelfIsRed();
  std::string beforeFlip;
  // Any value above 1 will do: it keeps the check for the frame after a flip from running before
  // there has been one.
  int framesSinceFlip = 100;
  while (m.w.time() < 8.6) {
    const std::string prevShown = m.shown();
    m.w.Frame();
    const double t = m.w.time();
    // The first spike's change of colour marks a flip for the whole level; the loop below holds
    // the others to it.
    if (m.spikes[0]->SelfIsRed() != wasFirst) {
      ++flips;
      wasFirst = m.spikes[0]->SelfIsRed();
      // The text from before this frame is kept, since the flip frame itself may already differ. A
      // countdown of -0.01 prints as -0.0S, hence that form among the accepted ones.
      beforeFlip = prevShown;
      framesSinceFlip = 0;
      // A flip falls on the first frame at or after its time, so it may be one frame late.
      // Measuring from 4.0 times the count shows that the lateness does not add up.
      EXPECT_NEAR(t, 4.0 * flips, 1.0 / 60 + 1e-6);
    }
    // every spike flipped as often as the first: differing colours stay opposite
    for (size_t i = 0; i < m.spikes.size(); ++i) EXPECT_EQ(m.spikes[i]->SelfIsRed(), start[i] != (flips % 2 == 1));
    // safe 3.7-4.3 and 7.7-8.3: nothing live whatever the colours
    const bool inSafe = (t >= 3.7 + 1.0 / 60 && t <= 4.3) || (t >= 7.7 + 1.0 / 60 && t <= 8.3);
    // The two ranges leave narrow gaps at the borders, where a frame could fall on either side: t
    // = 3.71 is in neither, so only the colours and the display are checked there.
    const bool outSafe = (t > 4.3 + 1.0 / 60 && t < 7.69) || (t > 0.1 && t < 3.69);
    for (auto* s : m.spikes) {
      if (inSafe) {
        EXPECT_FALSE(s->IsLive()) << t;
        EXPECT_FALSE(s->GetComponent<eng::Collider2D>()->enabled()) << t;
      }
      if (outSafe) {
        EXPECT_EQ(s->IsLive(), s->SelfIsRed() == PlayerMovement::IsRed()) << t;
      }
    }
    // the display is the countdown to a tenth, every frame but a flip's (the flip comes
    // after the display's update)
    char expect[32];
    std::snprintf(expect, sizeof expect, "%.1fS", m.manager()->Countdown());
    if (framesSinceFlip > 0) {
      EXPECT_EQ(m.shown(), expect) << t;
    }
    // the frame after a flip shows the full period again
    if (framesSinceFlip == 1) {
      EXPECT_EQ(m.shown(), "4.0S") << t;
    }
    // Counted at the end of the loop, so the flip's own frame is 0 and the one after it is 1.
    ++framesSinceFlip;
  }
  EXPECT_EQ(flips, 2);
  // just before the flip the display is near zero (not clamped)
  EXPECT_TRUE(beforeFlip == "0.0S" || beforeFlip == "0.1S" || beforeFlip == "-0.0S") << beforeFlip;
  // Six spikes times two safe periods gives 12; further entries are accepted.
  EXPECT_GE(m.w.CountLog("safe"), 12);
  EXPECT_GE(m.w.CountLog("unsafe"), 12);
}

TEST(MetabolicSpikeTest, DestroyedSpikeLeavesTheListsAndTheOthersGoOn) {
  MetabolicWorld m(3);
  m.w.Frames(10);
  auto* mgr = m.manager();
  ASSERT_EQ(mgr->SpikeCount(), 3u);
  const bool a = m.spikes[0]->SelfIsRed();
  const bool c = m.spikes[2]->SelfIsRed();
  m.w.g.rt.Destroy(&m.spikes[1]->object());
  // Past the flip at 4 and its safe period, so the two remaining spikes must have changed colour
  // exactly once.
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.time() > 4.5; }, 400));
  EXPECT_EQ(mgr->SpikeCount(), 2u);
  EXPECT_NE(m.spikes[0]->SelfIsRed(), a);
  EXPECT_NE(m.spikes[2]->SelfIsRed(), c);
  // Clear empties the list; the registered spikes still flip
  mgr->Clear();
  EXPECT_EQ(mgr->SpikeCount(), 0u);
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.time() > 8.5; }, 400));
  // The second flip, at 8, brings back the colours noted at the start.
  EXPECT_EQ(m.spikes[0]->SelfIsRed(), a);
  EXPECT_EQ(m.spikes[2]->SelfIsRed(), c);
}

TEST(MetabolicSpikeTest, LevelWithoutMetabolicSpikesShowsNoCountdown) {
  // The world's state must be registered here too, otherwise the missing entry in the summary
  // below would prove nothing.
  RegisterWorldState();
  MetabolicWorld m(0);
  m.w.Frames(30);
  EXPECT_FALSE(MetabolicSpikeManager::HasInstance());
  EXPECT_FALSE(m.label->activeSelf());
  EXPECT_FALSE(m.countdown->activeSelf());
  // the run summary only looks: still no manager
  EXPECT_FALSE(eng::StateReport::Build(m.w.g.rt, 30)["game"].contains("metabolic"));
  EXPECT_FALSE(MetabolicSpikeManager::HasInstance());
}

TEST(MetabolicSpikeTest, RunSummaryReportsTheClock) {
  RegisterWorldState();
  MetabolicWorld m(4);
  m.w.Frames(30);
  const auto j = eng::StateReport::Build(m.w.g.rt, 30)["game"]["metabolic"];
  EXPECT_EQ(j["spikes"], 4);
  // Thirty frames are half a second, so 4 - 0.5 leaves 3.5; the tolerance is a little under two
  // frames.
  EXPECT_NEAR(j["countdown"].get<float>(), 3.5f, 0.03f);
  int live = 0;
  for (auto* s : m.spikes) live += s->IsLive() ? 1 : 0;
  EXPECT_EQ(j["live"], live);
}

}  // namespace
}  // namespace dichroma::test

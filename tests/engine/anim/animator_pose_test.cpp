// What a playing clip writes: sprite frames to the SpriteRenderer, curve values to the
// transforms of the object and its children, and named properties through handlers.
#include <cmath>
#include <cstring>
#include <random>

#include "anim_fixture.hpp"
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animation_properties.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"

namespace animtest {
namespace {

using eng::Animator;

class AnimatorPose : public AnimFixture {};

TEST_F(AnimatorPose, SpriteFramesComeFromAddressesAndSheetRectanglesAtTheFrameRate) {
  auto hero0 = std::make_shared<eng::Sprite>();
  ctx.assets["hero/0"] = hero0;
  ctx.assets["sheet"] = eng::Texture::Solid(32, 16, 255, 0, 0);
  obj = rt.CreateObject("Hero");
  auto* sr = obj->AddComponent<eng::SpriteRenderer>();
  auto* a = obj->AddComponent<Animator>();
  a->SetController(Load(R"({"layers": [{"states": [{"name": "run", "clip": {
    "frameRate": 4, "texture": "sheet", "pixelsPerUnit": 16,
    "frames": ["hero/0", [0, 0, 16, 16], {"rect": [16, 0, 16, 16], "pivot": [0.5, 0]}]}}]}]})"));

  Frames(1);  // 0.125 s: frame 0
  EXPECT_EQ(sr->sprite, hero0);
  Frames(2);  // 0.375 s: frame 1
  ASSERT_TRUE(sr->sprite);
  EXPECT_EQ(sr->sprite->rect, (eng::Rect{0, 0, 16, 16}));
  EXPECT_EQ(sr->sprite->texture, ctx.assets["sheet"]);
  EXPECT_FLOAT_EQ(sr->sprite->pixelsPerUnit, 16);
  Frames(1);  // 0.5 s: frame 2
  EXPECT_EQ(sr->sprite->rect, (eng::Rect{16, 0, 16, 16}));
  EXPECT_EQ(sr->sprite->pivot, (eng::Vec2{0.5f, 0}));
  Frames(2);  // 0.75 s = one whole pass: frame 0 again
  EXPECT_EQ(sr->sprite, hero0);
}

// A loop's clip-local time is fmod's to the bit (poses and frames of recorded runs depend
// on it): long runs, whole passes and the values one step to either side of them.
TEST_F(AnimatorPose, LoopTimeIsFmodToTheBit) {
  std::mt19937_64 gen(21);
  std::uniform_real_distribution<float> lengths(0.01f, 10.0f);
  std::uniform_real_distribution<double> times(0.0, 5000.0);
  eng::AnimationClip clip;
  int checked = 0;
  for (float len : {0.6f, 0.25f, 1.0f / 12, 0.1f, 3.0f}) {
    for (int i = 0; i < 20000; ++i) {
      if (i % 2) clip.length = lengths(gen);
      else clip.length = len;
      const double l = clip.length;
      const double k = std::floor(times(gen) / l);
      const double base = times(gen);
      for (double t : {base, k * l, std::nextafter(k * l, 0.0), std::nextafter(k * l, 1e300), base * 1e6, l}) {
        const double want = std::fmod(t, l);
        const double got = clip.LocalTime(t);
        ASSERT_TRUE(std::memcmp(&want, &got, sizeof want) == 0) << t << " / " << l << ": " << got << " != " << want;
        ++checked;
      }
    }
  }
  // far into a loop the quotient can round up to the next whole pass
  for (int i = 0; i < 20000; ++i) {
    clip.length = lengths(gen);
    const double l = clip.length;
    double t = std::floor(std::exp2(30 + times(gen) / 5000.0 * 19)) * l;
    for (int j = 0; j < 4; ++j) {
      t = std::nextafter(t, 0.0);
      const double want = std::fmod(t, l);
      const double got = clip.LocalTime(t);
      ASSERT_TRUE(std::memcmp(&want, &got, sizeof want) == 0) << t << " / " << l << ": " << got << " != " << want;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 680000);
  clip.loop = false;
  clip.length = 0.2f;
  EXPECT_EQ(clip.LocalTime(0.1), 0.1);
  EXPECT_EQ(clip.LocalTime(7), double(0.2f));
}

// An animator skips its frame lookup while the frame cannot change: every run time in a
// clip's steady span shows the same frame, for loops and held clips, frames that fill the
// length or not, far into a loop and right at a span's edges.
TEST_F(AnimatorPose, EveryTimeInASteadySpanShowsTheSameFrame) {
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<float> rates(1.0f, 60.0f), lengths(0.05f, 4.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> counts(1, 12);
  eng::AnimationClip clip;
  int spans = 0, empty = 0;
  for (int i = 0; i < 4000; ++i) {
    clip.loop = i % 3 != 0;
    clip.frameRate = rates(gen);
    clip.length = i % 4 ? lengths(gen) : static_cast<float>(counts(gen)) / clip.frameRate;
    clip.frames.assign(static_cast<size_t>(counts(gen)), nullptr);
    const double t = (i % 5 == 0 ? 1e5 : 3.0) * clip.length * unit(gen);
    const double local = clip.LocalTime(t);
    const int f = clip.FrameAt(static_cast<float>(local));
    double from = 0, last = 0;
    clip.SteadySpan(f, t, local, from, last);
    if (!(from <= last)) {
      ++empty;
      continue;
    }
    ++spans;
    const double top = std::isinf(last) ? from + 50 * clip.length : last;
    for (int j = 0; j <= 40; ++j) {
      const double at = j == 0 ? from : j == 40 ? top : from + (top - from) * unit(gen);
      ASSERT_EQ(clip.FrameAt(static_cast<float>(clip.LocalTime(at))), f)
          << "clip " << i << " at " << at << " in [" << from << ", " << last << "]";
    }
  }
  EXPECT_GT(spans, 9 * empty);  // a span is empty only right at a frame's edge
}

// Frames come back when something else showed another picture on the renderer: the
// animator's skip holds only while the renderer still shows its frame.
TEST_F(AnimatorPose, AFrameOverwrittenByOtherCodeIsShownAgainNextFrame) {
  auto f0 = std::make_shared<eng::Sprite>(), f1 = std::make_shared<eng::Sprite>(),
       other = std::make_shared<eng::Sprite>();
  ctx.assets["f/0"] = f0;
  ctx.assets["f/1"] = f1;
  obj = rt.CreateObject("Pickup");
  auto* sr = obj->AddComponent<eng::SpriteRenderer>();
  auto* a = obj->AddComponent<Animator>();
  a->SetController(Load(R"({"layers": [{"states": [{"name": "spin", "clip": {
    "frameRate": 2, "frames": ["f/0", "f/1"]}}]}]})"));
  Frames(1);
  EXPECT_EQ(sr->sprite, f0);
  sr->sprite = other;
  Frames(1);  // still frame 0's half second
  EXPECT_EQ(sr->sprite, f0);
  Frames(3);  // 0.625 s
  EXPECT_EQ(sr->sprite, f1);
}

// Frames go to the renderer GetComponent finds: once the first is being destroyed, the
// next one gets them in that very frame.
TEST_F(AnimatorPose, SpriteFramesFollowTheFirstRendererLeft) {
  auto f0 = std::make_shared<eng::Sprite>(), f1 = std::make_shared<eng::Sprite>();
  ctx.assets["f/0"] = f0;
  ctx.assets["f/1"] = f1;
  obj = rt.CreateObject("Hero");
  auto* first = obj->AddComponent<eng::SpriteRenderer>();
  auto* second = obj->AddComponent<eng::SpriteRenderer>();
  auto* a = obj->AddComponent<Animator>();
  a->SetController(Load(R"({"layers": [{"states": [{"name": "spin", "clip": {
    "frameRate": 8, "frames": ["f/0", "f/1"]}}]}]})"));

  Frames(1);  // 0.125 s: frame 1
  EXPECT_EQ(first->sprite, f1);
  EXPECT_EQ(second->sprite, nullptr);
  rt.Destroy(first);
  Frames(1);  // 0.25 s: frame 0, the first one still attached until the frame's end
  EXPECT_EQ(second->sprite, f0);
  Frames(1);
  EXPECT_EQ(second->sprite, f1);
  auto* third = obj->AddComponent<eng::SpriteRenderer>();
  rt.Destroy(second);
  Frames(1);
  EXPECT_EQ(third->sprite, f0);
}

TEST_F(AnimatorPose, CurvesDriveTransformsOfChildrenByPathAndNamedProperties) {
  static std::vector<float> glow;
  static bool registered = false;
  if (!registered) {
    eng::AnimationProperties::Register("test.glow", [](eng::Object&, float v) {
      glow.push_back(v);
      return true;
    });
    registered = true;
  }
  glow.clear();
  obj = rt.CreateObject("PauseMenu");
  auto* sr = obj->AddComponent<eng::SpriteRenderer>();
  eng::Object* panel = rt.CreateObject("Panel", obj);
  eng::Object* title = rt.CreateObject("Title", panel);
  title->transform().SetLocalPosition({0, 7, 3});
  auto* a = obj->AddComponent<Animator>();
  a->SetController(Load(R"({"layers": [{"states": [{"name": "PauseShow", "clip": {"loop": false, "curves": [
    {"path": "Panel/Title", "property": "position.x", "keys": [[0, 0], [1, 10]]},
    {"path": "Panel", "property": "scale.y", "keys": [[0, 1], [0.5, 2]]},
    {"property": "rotation", "keys": [[0, 0], [1, 90]]},
    {"property": "alpha", "keys": [[0, 1], [1, 0]]},
    {"property": "test.glow", "keys": [[0.5, 3]]},
    {"path": "Panel/Missing", "property": "position.y", "keys": [[0, 1]]}]}}]}]})"));

  Frames(2);  // 0.25 s
  EXPECT_FLOAT_EQ(title->transform().localPosition().x, 2.5f);
  EXPECT_EQ(title->transform().localPosition().y, 7);  // only the animated axis changes
  EXPECT_FLOAT_EQ(panel->transform().localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(obj->transform().localRotation(), 22.5f);
  EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
  EXPECT_EQ(glow.back(), 3);  // held flat before its only key
  EXPECT_TRUE(rt.log().Contains("animates missing child \"Panel/Missing\""));

  Frames(10);  // past the end of a clip that does not loop: the last values hold
  EXPECT_FLOAT_EQ(title->transform().localPosition().x, 10);
  EXPECT_FLOAT_EQ(panel->transform().localScale().y, 2);
  EXPECT_FLOAT_EQ(sr->color.a, 0);
  EXPECT_EQ(rt.log().Count("animates missing child"), 1u);
}

}  // namespace
}  // namespace animtest

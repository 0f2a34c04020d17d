/*
 * Turns timeline JSON into tracks and clips and checks what survives when parts of it are wrong.
 * Small clip, track and behaviour kinds are registered by name first, since the reader looks up
 * both the kinds and their fields in that registry. The same data then goes in by three routes: a
 * parsed document that collects faults in a list, a file that reports to the log, and the
 * catalogue's registered field setters. A bad clip or track is dropped with a JSON pointer to the
 * fault while its neighbours load, whereas an unreadable file or a document that is not an object
 * gives no timeline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/core/runtime.hpp"
#include "engine/timeline/clip_asset.hpp"
#include "engine/timeline/module.hpp"
#include "engine/timeline/playable_director.hpp"
#include "engine/timeline/timeline_asset.hpp"
#include "engine/timeline/timeline_registry.hpp"

namespace {

using eng::json;

// The initial values matter: a field left out of the JSON must keep them, which the first test
// checks with size 32 and delayMs 2000. RegisterKinds leaves delayMs out, so it cannot be set from
// JSON.
struct LineBehaviour : eng::PlayableBehaviour {
  std::string text;
  int size = 32;
  bool pause = false;
  int delayMs = 2000;  // not authored
};
// Holds the authored behaviour by value, as a template. CreateBehaviour returns a copy of it, so
// what a playing instance changes does not reach the asset.
class LineClip : public eng::ClipAsset {
 public:
  LineBehaviour line;
  std::string tag;
  std::unique_ptr<eng::PlayableBehaviour> CreateBehaviour() const override {
    return std::make_unique<LineBehaviour>(line);
  }
};
// A registered kind that LineTrack does not carry, used to tell a misplaced clip from an unknown
// one. No behaviour is needed, since these tests do not play it.
class OtherClip : public eng::ClipAsset {
 public:
  std::unique_ptr<eng::PlayableBehaviour> CreateBehaviour() const override { return nullptr; }
};
// Adds nothing to its base; a type of its own lets dynamic_cast prove that the reader created the
// registered kind.
class LineTrack : public eng::TrackAsset {};

// A context in which every reference fails to resolve. The timelines here refer to no objects or
// assets, so it satisfies the reader's parameter, and OneAsset below extends it with a single
// address.
class NoAssets : public eng::LoadContext {
 public:
  eng::Object* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<eng::Asset> ResolveAsset(const std::string&, std::string& err) override {
    err = "no assets";
    return nullptr;
  }
};

// Called at the start of each test so that any of them can run alone; in a shared process the same
// names are therefore registered again. The field "line" is itself a registered behaviour, which
// is what lets JSON nest an object under it.
void RegisterKinds() {
  using R = eng::TimelineRegistry;
  R::RegisterBehaviour<LineBehaviour>("LineBehaviour")
      .Field("text", &LineBehaviour::text)
      .Field("size", &LineBehaviour::size)
      .Field("pause", &LineBehaviour::pause);
  R::RegisterClip<LineClip>("LineClip").Field("line", &LineClip::line).Field("tag", &LineClip::tag);
  R::RegisterClip<OtherClip>("OtherClip");
  R::RegisterTrack<LineTrack>("LineTrack").Carries("LineClip");
}

// The type is fixed to LineClip, so cases about other kinds or missing keys write their JSON out
// by hand.
json Clip(double start, double dur, json fields) {
  return {{"type", "LineClip"}, {"start", start}, {"duration", dur}, {"fields", fields}};
}

TEST(TimelineAsset, ReadsTracksClipsAndNestedBehaviourFieldsInStartOrder) {
  RegisterKinds();
  // The clip starting at 3 is written before the one starting at 0, so the order found below must
  // come from sorting by start.
  json doc = {{"tracks",
               {{{"type", "LineTrack"},
                 {"name", "Dialog"},
                 {"clips",
                  {Clip(3, 2, {{"line", {{"text", "second"}, {"pause", true}}}}),
                   Clip(0, 1.5, {{"tag", "t"}, {"line", {{"text", "first"}, {"size", 40}}}})}}}}}};
  NoAssets ctx;
  std::vector<std::string> faults;
  auto tl = eng::TimelineAsset::FromJson(doc, ctx, faults);
  ASSERT_NE(tl, nullptr);
  EXPECT_TRUE(faults.empty()) << faults.front();
  ASSERT_EQ(tl->tracks.size(), 1u);
  auto& tr = *tl->tracks[0];
  EXPECT_NE(dynamic_cast<LineTrack*>(&tr), nullptr);
  EXPECT_EQ(tr.name, "Dialog");
  ASSERT_EQ(tr.clips.size(), 2u);
  auto* first = dynamic_cast<LineClip*>(tr.clips[0].asset.get());
  auto* second = dynamic_cast<LineClip*>(tr.clips[1].asset.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->line.text, "first");
  EXPECT_EQ(first->line.size, 40);
  EXPECT_EQ(first->tag, "t");
  EXPECT_EQ(second->line.text, "second");
  EXPECT_EQ(second->line.size, 32);  // left out: keeps its default
  EXPECT_TRUE(second->line.pause);
  EXPECT_EQ(second->line.delayMs, 2000);
  EXPECT_DOUBLE_EQ(tr.clips[1].start, 3);
  // No duration is authored, so it is the end of the last clip: 3 + 2 = 5.
  EXPECT_DOUBLE_EQ(tl->duration(), 5);
}

TEST(TimelineAsset, BadClipsAreLeftOutWithTheirPointerAndTheRestLoads) {
  RegisterKinds();
  struct Case {
    json clip;
    std::string fault;  // expected fragment
  };
  const std::vector<Case> cases = {
      {Clip(0, 0, json::object()), "/tracks/0/clips/1/duration: expected more than 0"},
      {Clip(-1, 1, json::object()), "/tracks/0/clips/1/start: expected 0 or more"},
      {{{"type", "Nope"}, {"duration", 1}}, "/tracks/0/clips/1/type: unknown clip kind \"Nope\""},
      {{{"type", "OtherClip"}, {"duration", 1}}, "/tracks/0/clips/1/type: a LineTrack does not carry OtherClip"},
      {{{"type", "LineClip"}}, "/tracks/0/clips/1: missing \"duration\""},
      {Clip(0, 1, {{"colour", 1}}), "/tracks/0/clips/1/fields/colour: LineClip has no field \"colour\""},
      {Clip(0, 1, {{"line", {{"size", "big"}}}}), "/tracks/0/clips/1/fields/line/size: expected an integer"},
      {Clip(0, 1, {{"line", 5}}), "/tracks/0/clips/1/fields/line: expected an object"},
      {json(3), "/tracks/0/clips/1: expected a clip object"},
  };
  // The bad clip follows a good one, which is why every expected pointer says clips/1. Exactly one
  // fault and one surviving clip, tagged "good", show that the fault neither spreads nor is
  // reported twice.
  for (auto& c : cases) {
    json doc = {{"tracks", {{{"type", "LineTrack"}, {"clips", {Clip(1, 1, {{"tag", "good"}}), c.clip}}}}}};
    NoAssets ctx;
    std::vector<std::string> faults;
    auto tl = eng::TimelineAsset::FromJson(doc, ctx, faults);
    ASSERT_NE(tl, nullptr);
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    ASSERT_EQ(tl->tracks.size(), 1u);
    ASSERT_EQ(tl->tracks[0]->clips.size(), 1u) << c.fault;
    EXPECT_EQ(dynamic_cast<LineClip*>(tl->tracks[0]->clips[0].asset.get())->tag, "good");
  }
}

TEST(TimelineAsset, FileFaultsAreLoggedWithThePathAndNeverThrow) {
  RegisterKinds();
  eng::Runtime rt{eng::RuntimeOptions{}};
  rt.log().SetQuiet(true);
  const std::string dir = rt.dataDir();
  struct Case {
    std::string name, content, fault;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"broken.json", "{\"tracks\": [", "not valid JSON", false},
      {"notobject.json", "[1, 2]", "expected a timeline object", false},
      {"badtrack.json", R"({"tracks": [{"type": "Ghost"}, {"type": "LineTrack"}]})",
       "/tracks/0/type: unknown track kind \"Ghost\"", true},
      {"missing.json", "", "cannot read", false},
  };
  // One row goes through LoadFile at a time. Only badtrack.json yields a timeline, because its
  // fault lies in one track and not in the document as a whole.
  for (auto& c : cases) {
    const std::string path = eng::files::Join(dir, c.name);
    // Empty content means the file is not written at all, which makes missing.json the case of a
    // path that cannot be read.
    if (!c.content.empty()) {
      ASSERT_TRUE(eng::files::WriteAtomic(path, c.content));
    }
    // Clears what earlier cases logged, so the checks below see messages from this load alone.
    rt.log().ClearRecent();
    auto tl = eng::TimelineAsset::LoadFile(path, rt.log());
    EXPECT_EQ(tl != nullptr, c.loads) << c.name;
    EXPECT_TRUE(rt.log().Contains(path)) << c.name;
    EXPECT_TRUE(rt.log().Contains(c.fault)) << c.name;
  }
}

TEST(TimelineAsset, CatalogueFillsTheTimelineAndTheDirectorThroughRegisteredFields) {
  RegisterKinds();
  eng::timeline::RegisterTypes(eng::TypeRegistry::Get());
  eng::Runtime rt{eng::RuntimeOptions{}};
  rt.log().SetQuiet(true);
  const eng::TypeInfo* ti = eng::TypeRegistry::Get().Find("TimelineAsset");
  ASSERT_NE(ti, nullptr);
  // The setters and afterLoad take the base asset pointer, so made is kept for them, and tl is the
  // same object seen as a timeline.
  auto made = ti->createAsset();
  auto tl = std::dynamic_pointer_cast<eng::TimelineAsset>(made);
  ASSERT_NE(tl, nullptr);
  NoAssets ctx;
  ctx.file = "story.json";
  json tracks = {{{"type", "LineTrack"},
                  {"clips", {Clip(2, 1, {{"tag", "late"}}), Clip(0, 1, {{"tag", "early"}}), Clip(0, -1, {})}}}};
  // An empty string means the setter succeeded. It does so although the third clip has a negative
  // duration: that clip is dropped and logged, without failing the whole field.
  EXPECT_EQ(ti->FindField("tracks")->set(made.get(), tracks, ctx), "");
  EXPECT_EQ(ti->FindField("duration")->set(made.get(), 9.0, ctx), "");
  ti->afterLoad(made.get());
  ASSERT_EQ(tl->tracks.size(), 1u);
  ASSERT_EQ(tl->tracks[0]->clips.size(), 2u);  // the bad one left out, and logged
  EXPECT_EQ(dynamic_cast<LineClip*>(tl->tracks[0]->clips[0].asset.get())->tag, "early");
  // The message starts with ctx.file, and index 2 is the clip's place as written, not after
  // sorting. No log is passed to the setter, so rt has to exist before it runs.
  EXPECT_TRUE(rt.log().Contains("story.json: /tracks/0/clips/2/duration"));
  // The authored 9 wins over the end of the last clip, 2 + 1 = 3.
  EXPECT_DOUBLE_EQ(tl->duration(), 9.0);

  // The director names the timeline by catalogue address.
  struct OneAsset : NoAssets {
    std::shared_ptr<eng::Asset> a;
    // Knows a single address, so the same context serves both the successful lookup and the
    // failing one at the end.
    std::shared_ptr<eng::Asset> ResolveAsset(const std::string& addr, std::string& err) override {
      if (addr == "Story") return a;
      err = "unknown";
      return nullptr;
    }
  } cat;
  cat.a = tl;
  const eng::TypeInfo* di = eng::TypeRegistry::Get().Find("PlayableDirector");
  ASSERT_NE(di, nullptr);
  eng::PlayableDirector d;
  EXPECT_EQ(di->FindField("playableAsset")->set(&d, "Story", cat), "");
  // The enum is set from its number, 1 standing for UnscaledGameTime, so renumbering the enum
  // would change what stored data means.
  EXPECT_EQ(di->FindField("timeUpdateMode")->set(&d, 1, cat), "");
  EXPECT_EQ(d.playableAsset, tl);
  EXPECT_EQ(d.timeUpdateMode, eng::DirectorUpdateMode::UnscaledGameTime);
  // An address that cannot be resolved comes back as a non-empty error string from the setter.
  EXPECT_NE(di->FindField("playableAsset")->set(&d, "Nope", cat), "");
}

}  // namespace

// Reading state machines and clips: bad content is refused with the file and the JSON
// pointer of the fault; good files load, also with clips in files of their own.
#include <fstream>
#include <nlohmann/json.hpp>

#include "anim_fixture.hpp"
#include "engine/core/files.hpp"
#include "engine/render/texture.hpp"

namespace animtest {
namespace {

// Wrapped around a clip so each clip fault sits at /clips/run.
std::string WithClip(const std::string& clip) {
  // The clip text goes in unquoted, so it must be a JSON value itself: {"length": 1} becomes the
  // member "run" of "clips", and the state uses it by that name.
  return R"({"clips": {"run": )" + clip + R"(}, "layers": [{"states": [{"name": "run", "clip": "run"}]}]})";
}
// Puts one transition at /layers/0/states/0/transitions/0, leading out of "a", with "z" as a
// target that exists. The parameters are a bool, a trigger and a float, so a case can pair a
// condition mode with a type it does not suit, such as IfNot with t or Equals with f.
std::string WithTransition(const std::string& tr) {
  return R"({"parameters": [{"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"},
    {"name": "f", "type": "float"}], "layers": [{"states": [{"name": "a", "transitions": [)" +
         tr + R"(]}, {"name": "z"}]}]})";
}

class ControllerLoad : public AnimFixture {
 protected:
  // Returns the message of a load that must be refused. The text has to be well-formed JSON,
  // because it is parsed before the loader sees it; broken syntax is tested through FromFile
  // instead.
  std::string Fail(const std::string& text) {
    std::string err;
    // No such file is written: this is the name the loader puts before the pointer, and the table
    // test expects it at the start of each message.
    ctx.file = "test.controller.json";
    auto c = eng::AnimatorController::FromJson(eng::json::parse(text), ctx, err);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_FALSE(c);
    return err;
  }
};

TEST_F(ControllerLoad, BadContentNamesTheFileAndThePointer) {
  // For the rectangle case: x 24 plus width 16 reaches 40, past the texture's width of 32, while
  // the height of 16 just fits.
  ctx.assets["sheet"] = eng::Texture::Solid(32, 16, 0, 0, 255);
  // Each pair is a controller text and the start of its message after the file name. A missing
  // member is reported at the object that lacks it: a state without "name" gives
  // /layers/0/states/0. Indices count from 0, and a slash inside a key is written ~1, as JSON
  // pointers require, so the clip "a/b" appears as /clips/a~1b.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "/: expected an object, got array"},
      {R"({"layers": []})", "/layers: expected a non-empty array of layers"},
      {R"({"parameters": [{"name": "a", "type": "double"}], "layers": [{"states": [{"name": "s"}]}]})",
       "/parameters/0/type: unknown parameter type \"double\""},
      {R"({"parameters": [{"name": "a", "type": "int"}, {"name": "a", "type": "bool"}], "layers": [{"states": [{"name": "s"}]}]})",
       "/parameters/1/name: parameter \"a\" appears twice"},
      {R"({"parameters": [{"name": "a", "type": "float", "default": "fast"}], "layers": [{"states": [{"name": "s"}]}]})",
       "/parameters/0/default: expected a number, got string"},
      {R"({"layers": [{"states": [{"clip": "run"}]}]})", "/layers/0/states/0: missing member \"name\""},
      {R"({"layers": [{"states": [{"name": "s"}, {"name": "s"}]}]})",
       "/layers/0/states/1/name: state \"s\" appears twice"},
      {R"({"layers": [{"states": [{"name": "s", "clip": "runn"}]}]})",
       "/layers/0/states/0/clip: unknown clip \"runn\""},
      {R"({"layers": [{"defaultState": "x", "states": [{"name": "s"}]}]})",
       "/layers/0/defaultState: unknown state \"x\""},
      {R"({"layers": [{"states": [{"name": "s", "clip": {"length": 1, "loop": 1}}]}]})",
       "/layers/0/states/0/clip/loop: expected true or false, got number"},
      {WithTransition(R"({"to": "nowhere", "exitTime": 1})"),
       "/layers/0/states/0/transitions/0/to: unknown state \"nowhere\""},
      {WithTransition(R"({"to": "z"})"),
       "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
      {WithTransition(R"({"to": "z", "exitTime": -1})"),
       "/layers/0/states/0/transitions/0/exitTime: must not be negative"},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "spd", "mode": "If"}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/param: unknown parameter \"spd\""},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "b", "mode": "Bigger"}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/mode: unknown mode \"Bigger\""},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "b", "mode": "Greater"}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/mode: mode \"Greater\" does not apply to parameter "
       "\"b\""},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "t", "mode": "IfNot"}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/mode: mode \"IfNot\" does not apply to parameter "
       "\"t\""},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "f", "mode": "Equals"}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/mode: mode \"Equals\" does not apply to parameter "
       "\"f\""},
      {R"({"layers": [{"states": [{"name": "s"}], "anyState": [{"to": "s", "exitTime": 1}]}]})",
       "/layers/0/anyState/0: an any-state transition needs conditions"},
      {WithClip(R"({"frameRate": 0, "length": 1})"), "/clips/run/frameRate: must be positive"},
      {WithClip(R"({"loop": true})"), "/clips/run: the clip has no length"},
      {WithClip(R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})"),
       "/clips/run/curves/0/property: unknown property \"colour\""},
      {WithClip(R"({"curves": [{"property": "alpha", "keys": [[1, 1], [0.5, 0]]}]})"),
       "/clips/run/curves/0/keys/1: key times must ascend"},
      {WithClip(R"({"curves": [{"property": "alpha", "keys": []}]})"),
       "/clips/run/curves/0/keys: expected a non-empty array"},
      {WithClip(R"({"length": 1, "events": [{"time": 0.5}]})"), "/clips/run/events/0: missing member \"function\""},
      {WithClip(R"({"length": 0.5, "events": [{"time": 0.75, "function": "F"}]})"),
       "/clips/run/events: an event lies after the clip's length"},
      {WithClip(R"({"frames": ["ghost"]})"), "/clips/run/frames/0: no asset \"ghost\""},
      {WithClip(R"({"frames": [[0, 0, 16, 16]]})"),
       "/clips/run/frames/0: a rectangle frame needs the clip's \"texture\""},
      {WithClip(R"({"texture": "sheet", "frames": [[24, 0, 16, 16]]})"),
       "/clips/run/frames/0: rectangle lies outside the 32x16 texture"},
      {R"({"clips": {"a/b": {"frameRate": -1, "length": 1}}, "layers": [{"states": [{"name": "s"}]}]})",
       "/clips/a~1b/frameRate: must be positive"},
      // misspelt members, ignored without a word before, at each level of the file
      {R"({"layer": [], "layers": [{"states": [{"name": "s"}]}]})", "/layer: unknown member \"layer\""},
      {R"({"parameters": [{"name": "a", "type": "bool", "defualt": true}], "layers": [{"states": [{"name": "s"}]}]})",
       "/parameters/0/defualt: unknown member"},
      {R"({"layers": [{"default": "s", "states": [{"name": "s"}]}]})", "/layers/0/default: unknown member"},
      {R"({"layers": [{"states": [{"name": "s", "sped": 2}]}]})", "/layers/0/states/0/sped: unknown member"},
      {WithTransition(R"({"to": "z", "exitTime": 1, "hasExitTime": true})"),
       "/layers/0/states/0/transitions/0/hasExitTime: unknown member"},
      {WithTransition(R"({"to": "z", "conditions": [{"param": "b", "mode": "If", "value": 1}]})"),
       "/layers/0/states/0/transitions/0/conditions/0/value: unknown member"},
      {WithClip(R"({"length": 1, "lopp": false})"), "/clips/run/lopp: unknown member \"lopp\""},
      {WithClip(R"({"curves": [{"property": "alpha", "key": [[0, 1]], "keys": [[0, 1]]}]})"),
       "/clips/run/curves/0/key: unknown member"},
      {WithClip(R"({"length": 1, "events": [{"time": 0.5, "function": "F", "arg": 1}]})"),
       "/clips/run/events/0/arg: unknown member"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    std::string err = Fail(text);
    // rfind with start position 0 can match only at index 0, so this is a starts-with test. What
    // follows is left open, which lets some entries stop at "unknown member" without the name.
    EXPECT_EQ(err.rfind("test.controller.json: " + message, 0), 0u) << err;
  }
}

class ControllerFiles : public AnimFixture {
 protected:
  // Gives back the full path because the loader's messages contain it and the tests build their
  // expected text from it.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = eng::files::Join(rt.dataDir(), name);
    EXPECT_TRUE(eng::files::WriteAtomic(path, text));
    return path;
  }
};

TEST_F(ControllerFiles, FileErrorsStartWithThePath) {
  // One string serves all the loads here, so each failure has to replace the earlier message; old
  // text left in front would break the checks that the path comes first.
  std::string err;
  std::string bad = Write("hero.controller.json", R"({"layers": [{"states": [{"name": 5}]}]})");
  EXPECT_FALSE(eng::AnimatorController::FromFile(bad, err));
  EXPECT_EQ(err, bad + ": /layers/0/states/0/name: expected a string, got number");

  // The array is never closed, so the file can be read but not parsed.
  std::string broken = Write("broken.controller.json", R"({"layers": [)");
  EXPECT_FALSE(eng::AnimatorController::FromFile(broken, err));
  EXPECT_EQ(err.rfind(broken + ": invalid JSON", 0), 0u) << err;

  std::string missing = eng::files::Join(rt.dataDir(), "none.controller.json");
  EXPECT_FALSE(eng::AnimatorController::FromFile(missing, err));
  EXPECT_EQ(err.rfind(missing + ": cannot read", 0), 0u) << err;

  // A clip file's own fault names the clip file.
  std::string clip = Write("run.clip.json", R"({"length": 1, "curves": [{"property": "alpha"}]})");
  // Here "clip" is neither a name from "clips" nor an inline object but a file name, given without
  // a folder and found beside the controller.
  Write("uses.controller.json", R"({"layers": [{"states": [{"name": "run", "clip": "run.clip.json"}]}]})");
  EXPECT_FALSE(eng::AnimatorController::FromFile(eng::files::Join(rt.dataDir(), "uses.controller.json"), err));
  // The pointer counts from the clip file's root, not from /layers/0/states/0/clip. A search is
  // used, so other text may stand before the clip's path.
  EXPECT_NE(err.find(clip + ": /curves/0/keys: expected a non-empty array"), std::string::npos) << err;
}

TEST_F(ControllerFiles, ControllerWithAClipFileNextToItLoadsAndPlays) {
  // No "length" is given; the last key, at time 1, supplies the length of 1 checked below.
  Write("wave.clip.json", R"({"loop": false, "curves": [{"property": "position.y", "keys": [[0, 0], [1, 4]]}]})");
  std::string path = Write("wave.controller.json", R"({"layers": [{"states": [
    {"name": "wave", "clip": "wave.clip.json", "speed": 2}]}]})");
  std::string err;
  auto asset = eng::anim::LoadController(path, ctx, err);
  // The cast yields null both for a failed load and for an asset of another type, so the ASSERT
  // after it covers the two and prints the loader's message.
  auto c = std::dynamic_pointer_cast<eng::AnimatorController>(asset);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->name, "wave.controller.json");
  ASSERT_TRUE(c->layers[0].states[0].clip);
  EXPECT_FLOAT_EQ(c->layers[0].states[0].clip->length, 1);

  obj = rt.CreateObject("Flag");
  obj->AddComponent<eng::Animator>()->SetController(c);
  Frames(2);  // 0.25 s at state speed 2: half way
  // The curve runs from y 0 at time 0 to y 4 at time 1, so clip time 0.5 gives 2, applied to the
  // object that carries the animator.
  EXPECT_FLOAT_EQ(obj->transform().localPosition().y, 2);
}

TEST_F(ControllerFiles, AnimatorFieldsReadFromContent) {
  // The fields are reached by name through the type registry, not through the C++ members. The
  // type and the mode field are used as pointers further down, hence the ASSERTs.
  const eng::TypeInfo* ti = eng::TypeRegistry::Get().Find("Animator");
  ASSERT_TRUE(ti);
  obj = rt.CreateObject("Menu");
  auto* a = obj->AddComponent<eng::Animator>();
  const eng::FieldInfo* mode = ti->FindField("updateMode");
  ASSERT_TRUE(mode);
  // set reports through its return value: an empty string for success, otherwise a message.
  EXPECT_EQ(mode->set(a, "UnscaledTime", ctx), "");
  EXPECT_EQ(a->updateMode, eng::AnimatorUpdateMode::UnscaledTime);
  EXPECT_NE(mode->set(a, "Sometimes", ctx).find("expected \"Normal\" or \"UnscaledTime\""), std::string::npos);

  // The string "ctl" is looked up in ctx.assets, so the asset is entered there before the field is
  // set.
  ctx.assets["ctl"] = Load(R"({"layers": [{"states": [{"name": "only"}]}]})");
  EXPECT_EQ(ti->FindField("controller")->set(a, "ctl", ctx), "");
  // No frame has run and SetController was not called; with no "defaultState" the machine begins
  // in its one state.
  EXPECT_EQ(a->currentStateName(), "only");  // an assigned field binds at first use
}

}  // namespace
}  // namespace animtest

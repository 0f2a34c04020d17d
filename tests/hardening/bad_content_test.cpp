// The real program on a copy of the real content, one file broken at a time: missing,
// cut in half, of the wrong type at the top, with a member of the wrong type, or with a
// member nobody reads. The program never crashes (it ends with 0, 1 or 2, and without a
// sanitizer report), and its messages name the broken file and what is wrong with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/platform/app_runner.hpp"
#include "tests/hardening/program_run.hpp"

namespace fs = std::filesystem;
using dichroma::test::ProgramResult;
using nlohmann::json;

namespace {

enum class Break { Missing, Truncated, WrongRoot, WrongMember, UnknownMember };
const char* const kBreakNames[] = {"missing", "truncated", "wrong type", "member of the wrong type", "unknown member"};

// What the program must do with a broken file.
enum class Want {
  Named,      // a message names the file and the fault
  NamedFile,  // a message names the file (its wording of the fault is not checked)
  Clean,      // the format allows it (first start, an SVG attribute, a RIFF chunk): no error about the file
  Survived,   // only: no crash (a cut SVG still parses as a picture with fewer shapes)
};

struct Target {
  const char* file;    // under content/, or under the data folder when it starts with "data/"
  const char* scene;   // a start scene that reads it
  const char* member;  // JSON pointer of a member the reader uses; nullptr for pictures and sounds
  Want missing = Want::Named, truncated = Want::Named, unknown = Want::Named;
};

const Target kTargets[] = {
    // the project and the catalogue's table of contents
    {"project.json", "Menu", "/scenes/0/path"},
    {"catalogue.json", "Menu", "/assets/0/file"},
    {"catalogue/levels.json", "L_5", "/assets/0/file"},
    // scenes and templates
    {"scenes/Menu.scene", "Menu", "/objects/1/name"},
    {"scenes/L_5.scene", "L_5", "/objects/3/name"},
    {"interface/InGame.prefab.json", "L_5", "/name"},
    {"shared/player/Player.prefab.json", "L_5", "/tag"},
    // Tiled maps and their tilesets
    {"maps/L_5/L_5_a.tmj", "L_5", "/layers/0/name"},
    {"maps/links/link-8-30.tmj", "L_5", "/layers/0/name"},
    {"shared/tiles/Ground.tsj", "L_5", "/name"},
    {"shared/tiles/Ground.tileset.json", "L_5", "/fields/texture"},
    // textures and sprites: the SVG reader draws what a cut file still holds, and
    // ignores attributes it does not know
    {"shared/tiles/ground_sheet.svg", "L_5", nullptr, Want::Named, Want::Survived, Want::Clean},
    {"art/character/char_red_run_0.svg", "L_5", nullptr, Want::Named, Want::Survived, Want::Clean},
    // animation: a state machine with its clips, and the pause menu's
    {"shared/player/red.controller.json", "L_5", "/clips/idle/frameRate"},
    {"interface/PauseMenu.controller.json", "L_5", "/layers/0/states/0/name"},
    // sound: a clip (an unknown RIFF chunk is skipped), the mixer, audio events
    {"sounds/sfx/jump.wav", "Menu", nullptr, Want::Named, Want::Named, Want::Clean},
    {"shared/audio/Main.mixer", "Menu", "/groups/1/volume"},
    {"shared/audio/Jump.json", "Menu", "/fields/_pitch/minValue"},
    // the story timeline and the data assets
    {"levels/dialog/L_5.json", "L_5", "/fields/duration"},
    {"shared/config/GameConfig.json", "L_5", "/fields/Configs/0/Speed"},
    {"levels/CollectionConfig.json", "L_5", "/fields/config/0/CollectionCount"},
    // settings of the ad stand-in, in the content and in the data folder
    {"ads.json", "L_5", "/countdownSeconds", Want::Clean},
    {"data/ads.json", "L_5", "/countdownSeconds", Want::Clean},
    // the player's files: none on a first start; any key is a counter of the store
    {"data/PlayerData.json", "Menu", "/currentLevel", Want::Clean},
    {"data/prefs.json", "Menu", "/EndLessDeathNumber", Want::Clean, Want::Named, Want::Clean},
    {"data/input.json", "Menu", "/Jump/keys", Want::Clean},
};

// Good files of the data folder, present before one of them is broken.
const std::pair<const char*, const char*> kDataFiles[] = {
    {"PlayerData.json",
     R"({"deathCount":0,"endlessActive":true,"currentSpeed":8.0,"currentLevel":4,"currentModuel":0,"currentSeed":12,)"
     R"("CollectionCount":{"3":2},"TotalCollections":2,"SFX":true,"BGM":false,"SFXVolume":-5.0,"BGMVolume":0.0,)"
     R"("Evaluation":{"3":8.0}})"},
    {"prefs.json", R"({"deathNumber":3,"EndLessDeathNumber":1,"farthestDistance":120})"},
    {"input.json", R"({"Jump": {"keys": ["Space"], "pads": ["a"]}, "Switch": {"keys": ["J"]}})"},
    {"ads.json", R"({"gameId": "1234567", "testMode": true, "countdownSeconds": 5})"},
};

bool IsBinary(const std::string& f) { return f.ends_with(".svg") || f.ends_with(".wav"); }

// A value of another JSON type than v.
json OtherType(const json& v) {
  if (v.is_string()) return 12345;
  if (v.is_boolean()) return "yes";
  if (v.is_number()) return "fast";
  if (v.is_array()) return json{{"a", 1}};
  return 7;
}

// The broken bytes, or nullopt when the break does not apply to the file.
std::optional<std::string> Broken(const Target& t, Break b, const std::string& good) {
  switch (b) {
    case Break::Missing: return std::nullopt;
    case Break::Truncated: return good.substr(0, good.size() / 2);
    case Break::WrongRoot: return IsBinary(t.file) ? std::string(R"({"not": "a picture or a sound"})") : "[1, 2, 3]";
    case Break::WrongMember: {
      if (!t.member) return std::nullopt;
      json j = json::parse(good);
      j[json::json_pointer(t.member)] = OtherType(j[json::json_pointer(t.member)]);
      return j.dump(1);
    }
    case Break::UnknownMember: {
      const std::string f = t.file;
      if (f.ends_with(".svg")) {
        std::string s = good;
        s.insert(s.find("<svg") + 4, " data-zzUnknown=\"1\"");
        return s;
      }
      if (f.ends_with(".wav")) {
        // a chunk of tags in front of the samples, the RIFF size grown to match
        std::string s = good;
        s.insert(12, std::string("zzUk\x04\0\0\0abcd", 12));
        const uint32_t riff = static_cast<uint32_t>(s.size() - 8);
        for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
        return s;
      }
      json j = json::parse(good);
      j["zzUnknown"] = 1;
      return j.dump(1);
    }
  }
  return std::nullopt;
}

Want Expected(const Target& t, Break b) {
  switch (b) {
    case Break::Missing: return t.missing;
    case Break::Truncated: return t.truncated;
    case Break::UnknownMember: return t.unknown;
    default: return Want::Named;
  }
}

// Words that say what is wrong, one of which the message naming the file must hold.
bool SaysTheFault(const Target& t, Break b, std::string line) {
  auto any = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return line.find(w) != std::string::npos; });
  };
  switch (b) {
    case Break::Missing: return any({"No such file", "cannot read", "cannot open", "is missing"});
    case Break::Truncated: return any({"JSON", "truncated", "end of input", "syntax error", "bad WAV"});
    case Break::WrongRoot: return any({"expected", "not a "});
    case Break::WrongMember: {
      // the pointer, also where a list reader joins its own to the element's ("/0: /Speed")
      for (size_t at; (at = line.find(": /")) != std::string::npos;) line.replace(at, 3, "/");
      return line.find(t.member) != std::string::npos && any({"expected", "not an integer"});
    }
    case Break::UnknownMember: return any({"zzUnknown"});
  }
  return false;
}

struct Outcome {
  std::string what;     // file and break, for messages
  std::string failure;  // empty when the program did what it must
  std::string how;      // how the program ended
};

// One run: break the file in this worker's copy, start the program on it, put it back.
Outcome RunCase(const Target& t, Break b, const std::string& root) {
  Outcome o{std::string(t.file) + " (" + kBreakNames[static_cast<int>(b)] + ")", "", ""};
  const std::string content = eng::files::Join(root, "content");
  const std::string data = eng::files::Join(root, "data");
  fs::remove_all(data);
  fs::create_directories(data);
  for (auto& [name, text] : kDataFiles) eng::files::WriteAtomic(eng::files::Join(data, name), text);
  const bool inData = std::string(t.file).starts_with("data/");
  const std::string path = inData ? eng::files::Join(root, t.file) : eng::files::Join(content, t.file);
  const auto good = eng::files::Read(path);
  if (!good) {
    o.failure = "the good file is missing from the copy";
    return o;
  }
  if (b == Break::WrongMember && t.member && !json::parse(*good).contains(json::json_pointer(t.member))) {
    o.failure = std::string("the content has no member ") + t.member + " to break any more";
    return o;
  }
  std::optional<std::string> broken = Broken(t, b, *good);
  if (b != Break::Missing && !broken) return Outcome{};
  fs::remove(path);
  if (broken) eng::files::WriteAtomic(path, *broken);

  const ProgramResult r =
      dichroma::test::RunProgram({"--headless", "--frames", "120", "--scene", t.scene, "--data-dir", data},
                                 {std::string(eng::kContentEnv) + "=" + content}, root);
  fs::remove(path);
  if (!inData) eng::files::WriteAtomic(path, *good);

  o.how = r.How();
  const Want want = Expected(t, b);
  std::string named;  // the lines of the output that name the file
  std::istringstream lines(r.err + r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(t.file) != std::string::npos) named += line + "\n";
  std::string lastLines = r.err.size() > 1500 ? r.err.substr(r.err.size() - 1500) : r.err;
  if (!dichroma::test::EndedCleanly(r)) {
    o.failure = "did not end cleanly (" + r.How() + ")\n" + lastLines;
  } else if (want == Want::Named) {
    bool said = false;
    std::istringstream ls(named);
    for (std::string line; std::getline(ls, line);) said = said || SaysTheFault(t, b, line);
    if (!said)
      o.failure = "no message names the file and the fault (" + r.How() + ")\n" + (named.empty() ? lastLines : named);
  } else if (want == Want::NamedFile) {
    if (named.empty()) o.failure = "no message names the file (" + r.How() + ")\n" + lastLines;
  } else if (want == Want::Clean) {
    if (r.code != 0 || named.find("[Error]") != std::string::npos)
      o.failure = "the file is allowed like this, yet: " + r.How() + "\n" + named;
  }
  return o;
}

TEST(BadContent, EveryReaderNamesTheFileAndTheFaultAndNothingCrashes) {
  ASSERT_TRUE(fs::exists(dichroma::test::ProgramPath())) << "build the program first";
  const std::string source = DICHROMA_CONTENT_DIR;
  std::string t = (fs::temp_directory_path() / "dichroma-bad-content-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(t.data()));
  const std::string scratch = t;

  std::vector<std::pair<const Target*, Break>> cases;
  for (const Target& target : kTargets)
    for (Break b : {Break::Missing, Break::Truncated, Break::WrongRoot, Break::WrongMember, Break::UnknownMember})
      cases.emplace_back(&target, b);

  // each worker breaks files in its own copy of the content
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::atomic<size_t> next{0};
  std::mutex m;
  std::vector<Outcome> outcomes;
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      const std::string root = eng::files::Join(scratch, "w" + std::to_string(w));
      fs::create_directories(root);
      fs::copy(source, eng::files::Join(root, "content"), fs::copy_options::recursive);
      for (size_t i; (i = next++) < cases.size();) {
        Outcome o = RunCase(*cases[i].first, cases[i].second, root);
        std::lock_guard lock(m);
        outcomes.push_back(std::move(o));
      }
    });
  for (auto& th : pool) th.join();

  size_t runs = 0;
  std::map<std::string, int> ends;
  for (const Outcome& o : outcomes) {
    if (o.what.empty()) continue;
    ++runs;
    ++ends[o.how];
    EXPECT_TRUE(o.failure.empty()) << o.what << ": " << o.failure;
  }
  std::printf("[ BadContent ] %zu runs:", runs);
  for (auto& [how, n] : ends) std::printf(" %s x%d", how.c_str(), n);
  std::printf("\n");
  // the table holds about a hundred runs; every target is broken at least three ways
  EXPECT_GE(runs, std::size(kTargets) * 3);
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace

#include "engine/engine.hpp"

#include <SDL_keyboard.h>

#include <nlohmann/json.hpp>

#include "engine/ads/module.hpp"
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/module.hpp"
#include "engine/assets/asset_loaders.hpp"
#include "engine/assets/module.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/module.hpp"
#include "engine/core/file_writer.hpp"
#include "engine/core/files.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/module.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/app_runner.hpp"
#include "engine/platform/audio_opening.hpp"
#include "engine/platform/module.hpp"
#include "engine/platform/start_pictures.hpp"
#include "engine/render/module.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/timeline/module.hpp"
#include "engine/timeline/timeline_asset.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/module.hpp"

namespace eng {

namespace {

// Catalogue loaders of the modules that cannot see the catalogue themselves. They run on
// the catalogue's worker thread: file reading and CPU work only.
// A runtime that draws every frame rasterises its pictures as they load (on this thread),
// not in the frame that first shows them: an SVG the size of the screen costs ~45 ms.
// Before the first frame, the start scene's pictures are decoded side by side on helper
// threads while its load goes on.
std::shared_ptr<Texture> LoadPicture(const std::string& p, AssetLoadContext& ctx, std::string& e) {
  auto t = Texture::Load(p, &e);
  const Platform* platform = ctx.runtime().platform();
  if (!t || !platform) return t;
  if (platform->preparesPictures()) t->DecodeNow();
  else if (auto* start = ctx.runtime().Get<StartPictures>()) start->Offer(t);
  return t;
}

void RegisterAssetKinds() {
  AssetLoaders::Register("texture",
                         [](const std::string& p, AssetLoadContext& ctx, std::string& e) -> std::shared_ptr<Asset> {
                           return LoadPicture(p, ctx, e);
                         });
  // a whole picture as one sprite, 100 pixels per world unit, pivot in the middle
  AssetLoaders::Register("sprite",
                         [](const std::string& p, AssetLoadContext& ctx, std::string& e) -> std::shared_ptr<Asset> {
                           auto t = LoadPicture(p, ctx, e);
                           if (!t) return nullptr;
                           auto s = Sprite::Whole(t);
                           s->name = files::BaseName(p);
                           if (auto dot = s->name.find('.'); dot != std::string::npos) s->name.resize(dot);
                           return s;
                         });
  AssetLoaders::Register("controller", [](const std::string& p, AssetLoadContext& ctx, std::string& e) {
    return anim::LoadController(p, ctx, e);
  });
  AssetLoaders::Register(
      "clip", [](const std::string& p, AssetLoadContext& ctx, std::string& e) { return anim::LoadClip(p, ctx, e); });
  AssetLoaders::Register("audio",
                         [](const std::string& p, AssetLoadContext&, std::string& e) -> std::shared_ptr<Asset> {
                           return AudioClip::Load(p, &e);
                         });
  AssetLoaders::Register("mixer",
                         [](const std::string& p, AssetLoadContext&, std::string& e) -> std::shared_ptr<Asset> {
                           return AudioMixer::FromFile(p, &e);
                         });
  // Timeline files (engine/timeline/FORMAT.md), bare or as data assets: the reader of
  // TimelineAsset::LoadFile; a bad track or clip is left out and logged by the catalogue.
  auto timeline = [](const std::string& p, AssetLoadContext& ctx, std::string& e) -> std::shared_ptr<Asset> {
    std::vector<std::string> faults;
    auto t = TimelineAsset::ReadFile(p, ctx, faults, e);
    for (auto& f : faults) ctx.warnings.push_back("timeline " + f);
    return t;
  };
  AssetLoaders::Register("timeline", timeline);
  AssetLoaders::Register("data:TimelineAsset", timeline);
}

// err is a JSON pointer below the binding and the fault ("/keys/2: unknown key name").
bool ReadBinding(const json& j, InputBinding& b, std::string& err) {
  if (!j.is_object()) {
    err = ": expected {\"keys\": [...], \"pads\": [...]}";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "keys" && it.key() != "pads") {
      err = "/" + it.key() + ": unknown member (keys, pads)";
      return false;
    }
  if (auto k = j.find("keys"); k != j.end()) {
    if (!k->is_array()) {
      err = "/keys: expected an array of key names";
      return false;
    }
    b.keys.clear();
    for (size_t i = 0; i < k->size(); ++i) {
      const json& n = (*k)[i];
      const SDL_Keycode code = n.is_string() ? SDL_GetKeyFromName(n.get<std::string>().c_str()) : SDLK_UNKNOWN;
      if (code == SDLK_UNKNOWN) {
        err = "/keys/" + std::to_string(i) + ": unknown key name";
        return false;
      }
      b.keys.push_back(code);
    }
  }
  if (auto p = j.find("pads"); p != j.end()) {
    if (!p->is_array()) {
      err = "/pads: expected an array of gamepad button names";
      return false;
    }
    b.pads.clear();
    for (size_t i = 0; i < p->size(); ++i) {
      const json& n = (*p)[i];
      const auto btn = n.is_string() ? SDL_GameControllerGetButtonFromString(n.get<std::string>().c_str())
                                     : SDL_CONTROLLER_BUTTON_INVALID;
      if (btn == SDL_CONTROLLER_BUTTON_INVALID) {
        err = "/pads/" + std::to_string(i) + ": unknown gamepad button";
        return false;
      }
      b.pads.push_back(btn);
    }
  }
  return true;
}

// {"Jump": {"keys": [...], "pads": [...]}, ...}
// knownOnly: the player's own file rebinds the game's buttons; a name the game has no
// button for ("Jupm") is a typo to point out, not a new button.
bool ReadBindings(Runtime& rt, const json& j, const std::string& file, const std::string& at, bool knownOnly = false) {
  if (!j.is_object()) {
    rt.log().Error(file + ": " + at + ": expected an object of virtual buttons");
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    InputBinding b;
    auto existing = rt.input().bindings().find(it.key());
    if (existing != rt.input().bindings().end()) {
      b = existing->second;
    } else if (knownOnly) {
      std::string names;
      for (const auto& [name, _] : rt.input().bindings()) names += (names.empty() ? "" : ", ") + name;
      rt.log().Warning(file + ": " + at + "/" + it.key() + ": the game has no button of this name (it has " + names +
                       "); ignored");
      continue;
    }
    std::string err;
    if (!ReadBinding(it.value(), b, err)) {
      rt.log().Error(file + ": " + at + "/" + it.key() + err);
      return false;
    }
    if (b.keys.empty() && b.pads.empty()) {
      // nothing would ever press it: a tutorial waiting for it could never be passed
      rt.log().Warning(file + ": " + at + "/" + it.key() + ": no key and no gamepad button left; keeping " +
                       (existing != rt.input().bindings().end() ? "the bindings it had" : "it unbound"));
      continue;
    }
    rt.input().Bind(it.key(), b);
  }
  return true;
}

}  // namespace

void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& reg = TypeRegistry::Get();
  render::RegisterTypes(reg);
  physics::RegisterTypes(reg);
  anim::RegisterTypes(reg);
  assets::RegisterTypes(reg);
  audio::RegisterTypes(reg);
  ui::RegisterTypes(reg);
  timeline::RegisterTypes(reg);
  ads::RegisterTypes(reg);
  platform::RegisterTypes(reg);
  RegisterAssetKinds();
}

void InstallEngine(Runtime& rt) {
  RegisterEngineTypes();
  // rasterised pictures kept beside the player's files; none written into a read-only folder
  Texture::SetRasterCache(rt.dataDir().empty() ? "" : files::Join(rt.dataDir(), "cache"), !rt.options().readOnlyData);
  // first in, last out: saves queued while the others are torn down still land
  rt.AddSystem<FileWriter>();
  rt.prefs().SetWriter([&rt] { return rt.Get<FileWriter>(); });
  // held d-pad directions repeat in real seconds, as keys do
  rt.input().SetClock([&rt] { return rt.time().unscaledTime(); });
  assets::Install(rt);
  render::Install(rt);
  physics::Install(rt);
  anim::Install(rt);
  // a window's audio device opens on a helper thread while the start scene loads
  if (!rt.options().headless && !rt.Get<AudioSystem>())
    rt.AddSystem<AudioSystem>(rt, std::make_unique<AudioOpening>(AudioSystem::kChannels,
                                                                 [&rt](const std::string& w) { rt.log().Warning(w); }));
  audio::Install(rt);
  // the ads before the UI: a shown ad takes the input before any canvas hears it
  ads::Install(rt);
  ui::Install(rt);
  timeline::Install(rt);
  platform::Install(rt);
}

bool LoadProject(Runtime& rt, const std::string& projectFile) {
  std::string err;
  auto text = files::Read(projectFile, &err, 4u << 20);
  if (!text) {
    rt.log().Error(projectFile + ": cannot read the project file: " + err);
    return false;
  }
  auto j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    rt.log().Error(projectFile + ": the project file is not a JSON object");
    return false;
  }
  const std::string dir = files::DirName(projectFile);
  auto bad = [&](const std::string& ptr, const std::string& why) {
    rt.log().Error(projectFile + ": " + ptr + ": " + why);
    return false;
  };
  // a misspelt member would otherwise be ignored without a word ("_" holds notes)
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "_" && it.key() != "scenes" && it.key() != "extraScenes" && it.key() != "physics" &&
        it.key() != "input")
      rt.log().Warning(projectFile + ": /" + it.key() + ": unknown member of the project file, ignored");
  // scenes of the build, in order: [{"name": "Menu", "path": "scenes/Menu.scene"}, ...]
  auto readScenes = [&](const char* key, std::vector<SceneEntry>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return bad(std::string("/") + key, "expected an array of scenes");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& s = (*it)[i];
      const std::string at = std::string("/") + key + "/" + std::to_string(i);
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
        return bad(at, "expected {\"name\", \"path\"}");
      SceneEntry e{s["name"].get<std::string>(), ""};
      if (s.contains("path")) {
        if (!s["path"].is_string()) return bad(at + "/path", "expected a string");
        e.path = files::Join(dir, s["path"].get<std::string>());
      }
      out.push_back(e);
    }
    return true;
  };
  std::vector<SceneEntry> build, extra;
  if (!readScenes("scenes", build) || !readScenes("extraScenes", extra)) return false;
  if (!build.empty()) rt.scenes().SetBuildList(build);
  for (auto& e : extra) rt.scenes().RegisterExtra(e.name, e.path);

  if (auto ph = j.find("physics"); ph != j.end()) {
    auto* world = rt.Get<PhysicsWorld>();
    if (!ph->is_object()) return bad("/physics", "expected an object");
    if (auto g = ph->find("gravity"); g != ph->end()) {
      if (!g->is_array() || g->size() != 2 || !(*g)[0].is_number() || !(*g)[1].is_number())
        return bad("/physics/gravity", "expected [x, y]");
      if (world) world->SetGravity({(*g)[0].get<float>(), (*g)[1].get<float>()});
    }
    if (auto l = ph->find("layers"); l != ph->end()) {
      if (!l->is_array() || l->size() > 32) return bad("/physics/layers", "expected up to 32 layer names");
      for (size_t i = 0; i < l->size(); ++i) {
        if (!(*l)[i].is_string()) return bad("/physics/layers/" + std::to_string(i), "expected a name");
        if (world) world->SetLayerName(static_cast<int>(i), (*l)[i].get<std::string>());
      }
    }
    // pairs of layers that do not collide: [["Player", "Ghost"], ...]
    if (auto n = ph->find("ignore"); n != ph->end()) {
      if (!n->is_array()) return bad("/physics/ignore", "expected an array of layer pairs");
      for (size_t i = 0; i < n->size(); ++i) {
        const json& p = (*n)[i];
        const std::string at = "/physics/ignore/" + std::to_string(i);
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) return bad(at, "expected [a, b]");
        if (!world) continue;
        const int a = world->NameToLayer(p[0].get<std::string>()), b = world->NameToLayer(p[1].get<std::string>());
        if (a < 0 || b < 0) return bad(at, "unknown layer name");
        world->SetLayerCollision(a, b, false);
      }
    }
  }
  if (auto in = j.find("input"); in != j.end())
    if (!ReadBindings(rt, *in, projectFile, "/input")) return false;
  // the player's own bindings win
  const std::string user = files::Join(rt.dataDir(), "input.json");
  if (files::Exists(user)) {
    auto ut = files::Read(user, &err, 1u << 20);
    auto uj = ut ? json::parse(*ut, nullptr, false) : json();
    if (!ut) rt.log().Error(user + ": cannot read the input settings (" + err + "); using the defaults");
    else if (uj.is_discarded())
      rt.log().Error(user + ": the input settings are not valid JSON (truncated or damaged); using the defaults");
    else ReadBindings(rt, uj, user, "", /*known only=*/true);
  }
  return true;
}

void ExpectStartPictures(Runtime& rt) {
  auto* start = rt.Get<StartPictures>();
  if (!start || !start->accepting()) return;
  std::vector<const Texture*> shown;
  for (Image* i : rt.FindObjectsOfType<Image>())
    if (i->isActiveAndEnabled() && i->activeSprite() && i->activeSprite()->texture)
      shown.push_back(i->activeSprite()->texture.get());
  for (SpriteRenderer* r : rt.FindObjectsOfType<SpriteRenderer>())
    if (r->isActiveAndEnabled() && r->sprite && r->sprite->texture) shown.push_back(r->sprite->texture.get());
  start->Expect(shown);
}

int RunApp(const AppOptions& opts, std::function<void(Runtime&)> setupGame) {
  return RunApp(opts, std::move(setupGame), EngineHooks{&InstallEngine, &LoadProject, &ExpectStartPictures});
}

}  // namespace eng

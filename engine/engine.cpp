#include "engine/engine.hpp"

#include "engine/ads/module.hpp"
#include "engine/anim/module.hpp"
#include "engine/assets/module.hpp"
#include "engine/audio/module.hpp"
#include "engine/physics/module.hpp"
#include "engine/platform/module.hpp"
#include "engine/render/module.hpp"
#include "engine/timeline/module.hpp"
#include "engine/ui/module.hpp"

namespace eng {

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
}

void InstallEngine(Runtime& rt) {
  RegisterEngineTypes();
  assets::Install(rt);
  render::Install(rt);
  physics::Install(rt);
  anim::Install(rt);
  audio::Install(rt);
  ui::Install(rt);
  timeline::Install(rt);
  ads::Install(rt);
  platform::Install(rt);
}

bool LoadProject(Runtime& rt, const std::string& projectFile) {
  (void)rt;
  (void)projectFile;
  return true;
}

}  // namespace eng

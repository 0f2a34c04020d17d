#include "engine/platform/module.hpp"

#include "engine/core/runtime.hpp"
#include "engine/platform/start_pictures.hpp"

namespace eng::platform {
// The platform has no components or assets; the backend is handed to the runtime by the
// program (RunApp) or by a test, not made by a system.
void RegisterTypes(TypeRegistry&) {}
void Install(Runtime& rt) {
  if (!rt.Get<StartPictures>()) rt.AddSystem<StartPictures>(rt);
}
}  // namespace eng::platform

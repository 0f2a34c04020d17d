#include "game/diag/diag_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "game/diag/copy_text.hpp"
#include "game/diag/logger.hpp"

namespace dichroma {

void RegisterDiagTypes(eng::TypeRegistry& reg) {
  // first of all creation steps, so the file also gets the messages of the others in its scene
  reg.Component<Logger>("Logger").Order(-1000);
  reg.Component<copyText>("copyText").Field("group", &copyText::group);
}

}  // namespace dichroma

/*
 * Registers the component by name without fields, so its handlers come from code.
 */
#include "engine/ui/pointer_down_trigger.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"

namespace eng {

void PointerDownTrigger::Register(TypeRegistry& reg) { reg.Component<PointerDownTrigger>("PointerDownTrigger"); }

}  // namespace eng

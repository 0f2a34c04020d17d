/*
 * Tracks which control of a panel has the focus and which scopes are enabled. Enabling a scope
 * resets its focus and lists it; disabling removes it.
 */
#include "engine/ui/focus_scope.hpp"

#include <algorithm>

#include "engine/core/registry.hpp"
#include "engine/core/registry_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/selectable.hpp"

namespace eng {

Selectable* FocusScope::focused() const { return focused_.Get(); }

void FocusScope::Focus(Selectable* s) { focused_ = s; }

void FocusScope::OnEnable() {
  // every opening starts on the main action
  focused_ = firstSelected;
  // Listed at most once, though OnDisable would erase duplicates too.
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void FocusScope::OnDisable() { std::erase(enabled_, this); }

bool FocusScope::AnyEnabled(const Runtime& rt) {
  // The list is static and shared by all runtimes, so each scope's own runtime is compared.
  for (auto* s : enabled_)
    if (&s->runtime() == &rt) return true;
  return false;
}

void FocusScope::Register(TypeRegistry& reg) {
  reg.Component<FocusScope>("FocusScope")
      .Field("firstSelected", &FocusScope::firstSelected)
      .Field("backButton", &FocusScope::backButton)
      .Field("escapeIsBack", &FocusScope::escapeIsBack);
}

}  // namespace eng

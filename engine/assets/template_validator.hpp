#pragma once
// Checks object trees before anything is made in a scene: ids are unique, every field
// exists on its class and takes its value (applied to throwaway components), and every
// {"ref"} names an object of the same trees (id first, then a path "Root/Child" from a
// root) carrying the wanted component. Nothing touches the runtime's scenes.
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace eng {

struct ObjectTemplate;
class Runtime;

class TemplateValidator {
 public:
  // Asset addresses in fields resolve through `assets` (its ResolveAsset). Returns false
  // with "file: /pointer: reason" for the first fault.
  static bool Validate(Runtime& rt, const std::vector<const ObjectTemplate*>& roots, LoadContext& assets,
                       const std::string& file, std::string& err);
  // The template a ref names among `roots`, as the runtime resolves it; nullptr if none.
  static const ObjectTemplate* Find(const std::vector<const ObjectTemplate*>& roots, const std::string& ref);
};

}  // namespace eng

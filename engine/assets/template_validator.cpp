/*
 * Checks trees of ObjectTemplates by trying them out on throwaway objects. Validate works in three
 * passes over the roots: CollectIds refuses an id used twice, MakeShadows builds an Object with
 * real components for each template, and CheckFields sets the fields on those components through
 * the registry's setters. ShadowContext links the last two: a setter that meets a ref asks it for
 * the shadow of the template that Find names. The first fault ends the check with its pointer in
 * err.
 */
#include "engine/assets/template_validator.hpp"

#include <memory>
#include <unordered_map>

#include "engine/assets/template_reader.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"

namespace eng {

namespace {

const ObjectTemplate* FindId(const ObjectTemplate& t, const std::string& id) {
  if (!t.id.empty() && t.id == id) return &t;
  for (auto& c : t.children)
    if (auto* f = FindId(c, id)) return f;
  return nullptr;
}

// Walks names from a root down, taking the first match at each level. Empty parts are skipped, so
// "/Panel//Title" equals "Panel/Title", and a path with no names in it gives nullptr.
const ObjectTemplate* FindPath(const std::vector<const ObjectTemplate*>& roots, const std::string& path) {
  size_t start = 0;
  const ObjectTemplate* cur = nullptr;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const ObjectTemplate* next = nullptr;
      if (!cur) {
        for (auto* r : roots)
          if (r->name == part) {
            next = r;
            break;
          }
      } else {
        for (auto& c : cur->children)
          if (c.name == part) {
            next = &c;
            break;
          }
      }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur;
}

// Throwaway objects mirroring the templates, so component refs can be checked by type.
class ShadowContext : public LoadContext {
 public:
  ShadowContext(const std::vector<const ObjectTemplate*>& roots, LoadContext& assets)
      : roots_(roots), assets_(assets) {}
  Object* ResolveObject(const std::string& ref) override {
    const ObjectTemplate* t = TemplateValidator::Find(roots_, ref);
    if (!t) {
      // Remembered so that CheckFields can name the missing object in its message.
      missed = ref;
      return nullptr;
    }
    auto it = shadows.find(t);
    return it == shadows.end() ? nullptr : it->second.get();
  }
  std::shared_ptr<Asset> ResolveAsset(const std::string& address, std::string& err) override {
    return assets_.ResolveAsset(address, err);
  }
  // Keyed by the template's address, so the trees must stay in place until the check is done.
  std::unordered_map<const ObjectTemplate*, std::unique_ptr<Object>> shadows;
  std::string missed;

 private:
  const std::vector<const ObjectTemplate*>& roots_;
  LoadContext& assets_;
};

std::string Fail(const std::string& file, const std::string& pointer, const std::string& reason) {
  return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason;
}

bool CollectIds(const ObjectTemplate& t, std::unordered_map<std::string, const ObjectTemplate*>& ids,
                const std::string& file, std::string& err) {
  if (!t.id.empty()) {
    auto [it, fresh] = ids.emplace(t.id, &t);
    if (!fresh) {
      err = Fail(file, t.pointer + "/id", "id \"" + t.id + "\" is already used at " + it->second->pointer);
      return false;
    }
  }
  for (auto& c : t.children)
    if (!CollectIds(c, ids, file, err)) return false;
  return true;
}

void MakeShadows(Runtime& rt, const ObjectTemplate& t, ShadowContext& ctx) {
  auto o = std::make_unique<Object>(rt, t.name);
  for (auto& ct : t.components) o->AttachDetached(ct.type->createComponent());
  ctx.shadows.emplace(&t, std::move(o));
  for (auto& c : t.children) MakeShadows(rt, c, ctx);
}

bool CheckFields(const ObjectTemplate& t, ShadowContext& ctx, const std::string& file, std::string& err) {
  Object& shadow = *ctx.shadows.at(&t);
  for (size_t i = 0; i < t.components.size(); ++i) {
    const ComponentTemplate& ct = t.components[i];
    // Shadow components are matched by index, which relies on MakeShadows attaching them in the
    // template's order.
    Component* component = shadow.components()[i].get();
    // Setters get the pointer as the concrete class where a cast function is registered; the base
    // pointer need not be the same address.
    void* instance = ct.type->castComponent ? ct.type->castComponent(component) : component;
    if (!ct.fields.is_object()) {
      err = Fail(file, ct.pointer + "/fields", "expected an object of field values");
      return false;
    }
    for (auto it = ct.fields.begin(); it != ct.fields.end(); ++it) {
      const std::string p = ct.pointer + "/fields/" + TemplateReader::EscapePointer(it.key());
      const FieldInfo* f = ct.type->FindField(it.key());
      if (!f) {
        err = Fail(file, p, "unknown field \"" + it.key() + "\" of " + ct.type->name);
        return false;
      }
      // Cleared for each field, or an earlier miss could be blamed for a later, unrelated failure.
      ctx.missed.clear();
      std::string why = f->set(instance, *it, ctx);
      if (!why.empty()) {
        if (!ctx.missed.empty()) why = "dangling reference: no object \"" + ctx.missed + "\" in this file";
        // List traits report "/index: reason"; keep it part of the pointer.
        err = why[0] == '/' ? file + ": " + p + why : Fail(file, p, why);
        return false;
      }
    }
  }
  for (auto& c : t.children)
    if (!CheckFields(c, ctx, file, err)) return false;
  return true;
}

}  // namespace

// Ids win over paths: the trees are searched by id before names are tried. Relocate calls this
// with a template copy as the one root, so the same rules hold inside a copy.
const ObjectTemplate* TemplateValidator::Find(const std::vector<const ObjectTemplate*>& roots, const std::string& ref) {
  for (auto* r : roots)
    if (auto* f = FindId(*r, ref)) return f;
  if (auto* f = FindPath(roots, ref)) return f;
  // A template's single root may be left out of the path ("Panel/Title").
  if (roots.size() == 1) {
    std::vector<const ObjectTemplate*> below;
    for (auto& c : roots[0]->children) below.push_back(&c);
    return FindPath(below, ref);
  }
  return nullptr;
}

bool TemplateValidator::Validate(Runtime& rt, const std::vector<const ObjectTemplate*>& roots, LoadContext& assets,
                                 const std::string& file, std::string& err) {
  std::unordered_map<std::string, const ObjectTemplate*> ids;
  for (auto* r : roots)
    if (!CollectIds(*r, ids, file, err)) return false;
  // Holds references to `roots` and `assets`, so it must not outlive them.
  ShadowContext ctx(roots, assets);
  ctx.file = file;
  // The shadows of all roots exist before a field is set, because a ref may name an object further
  // on in the file.
  for (auto* r : roots) MakeShadows(rt, *r, ctx);
  for (auto* r : roots)
    if (!CheckFields(*r, ctx, file, err)) return false;
  return true;
}

}  // namespace eng

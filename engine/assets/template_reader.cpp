/*
 * Builds ObjectTemplate trees from JSON and stops at the first fault, with the JSON pointer of the
 * place in err. ParseText makes the value, then ReadScene or an outside caller hands objects to
 * ReadObject, which recurses into children and passes components to ReadComponent. A template
 * instance starts as a copy of the template, has its ids and refs rewritten by Relocate, and is
 * then changed by the members beside "prefab". Field values are stored unchecked for
 * TemplateValidator, whose Find is also what Relocate uses to resolve refs.
 */
#include "engine/assets/template_reader.hpp"

#include "engine/assets/template_validator.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/registry.hpp"

namespace eng {

using nlohmann::json;

namespace {

std::string Fail(const std::string& file, const std::string& pointer, const std::string& reason) {
  return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason;
}

std::string TypeName(const json& v) { return v.type_name(); }

// Reads two or three numbers into `out`, or one number for all axes when allowNumber is set. With
// two numbers z keeps what `out` held, so callers choose its default: an instance at [4, 5] keeps
// its template's z. `out` is written after the last check, so a bad value leaves it unchanged.
bool ReadVec3(const json& v, Vec3& out, bool allowNumber, std::string& why) {
  if (allowNumber && v.is_number()) {
    if (why = ContentNumberProblem(v.get<double>()); !why.empty()) return false;
    float f = v.get<float>();
    out = {f, f, f};
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    why = std::string("expected [x, y] or [x, y, z]") + (allowNumber ? " or a number" : "") + ", got " + TypeName(v);
    return false;
  }
  float f[3] = {out.x, out.y, out.z};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      why = "expected numbers in the array";
      return false;
    }
    if (why = ContentNumberProblem(v[i].get<double>()); !why.empty()) {
      why = "/" + std::to_string(i) + ": " + why;
      return false;
    }
    f[i] = v[i].get<float>();
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// A ref is an object whose one member is a string "ref"; with more members it is searched like
// other data. The collected pointers aim into `v`, so nothing may be added to or removed from it
// while they are in use.
void CollectRefs(json& v, std::vector<json*>& out) {
  if (v.is_object()) {
    if (v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
      out.push_back(&v);
      return;
    }
    for (auto& [k, x] : v.items()) CollectRefs(x, out);
  } else if (v.is_array()) {
    for (auto& x : v) CollectRefs(x, out);
  }
}

// The parent comes before its children, which gives Relocate a fixed order and so the same
// generated ids for the same input.
void EachObject(ObjectTemplate& t, const std::function<void(ObjectTemplate&)>& fn) {
  fn(t);
  for (auto& c : t.children) EachObject(c, fn);
}

// Follows child names down from `root`, whose own name is not part of the path: "Arm/Hand" takes
// the first child called Arm, then its first child called Hand. A part that matches no child ends
// the walk with nullptr.
ObjectTemplate* FindChildPath(ObjectTemplate& root, const std::string& path) {
  ObjectTemplate* cur = &root;
  size_t start = 0;
  while (cur && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    ObjectTemplate* next = nullptr;
    for (auto& c : cur->children)
      if (c.name == part) {
        next = &c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur;
}

// Members starting with '_' are comments.
bool IsComment(const std::string& key) { return !key.empty() && key[0] == '_'; }

bool ReadComponent(const json& j, const std::string& pointer, const std::string& file, ComponentTemplate& out,
                   std::string& err) {
  if (!j.is_object()) {
    err = Fail(file, pointer, "expected a component object, got " + TypeName(j));
    return false;
  }
  out.pointer = pointer;
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) {
    err = Fail(file, pointer + "/type", "expected a component class name");
    return false;
  }
  const TypeInfo* ti = TypeRegistry::Get().Find(type->get<std::string>());
  // A registered class still fails here unless it is a component and has a factory, because the
  // validator calls createComponent on it without asking.
  if (!ti || !ti->isComponent || !ti->createComponent) {
    err = Fail(file, pointer + "/type", "unknown component class \"" + type->get<std::string>() + "\"");
    return false;
  }
  out.type = ti;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const std::string p = pointer + "/" + TemplateReader::EscapePointer(k);
    if (k == "type" || IsComment(k)) continue;
    if (k == "enabled") {
      if (!it->is_boolean()) {
        err = Fail(file, p, "expected true or false, got " + TypeName(*it));
        return false;
      }
      out.enabled = it->get<bool>();
    } else if (k == "fields") {
      if (!it->is_object()) {
        err = Fail(file, p, "expected an object of field values, got " + TypeName(*it));
        return false;
      }
      out.fields = *it;
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of a component");
      return false;
    }
  }
  return true;
}

}  // namespace

// Works one character at a time, so the '~' of a fresh escape is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string TemplateReader::EscapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

bool TemplateReader::ParseText(const std::string& text, const std::string& file, json& out, std::string& err) {
  // Checked on the raw text before a value is built, which bounds the recursion of ReadObject and
  // CollectRefs.
  if (const size_t at = JsonTooDeep(text); at != std::string::npos) {
    size_t line, col;
    LineColumn(text, at, line, col);
    err = file + ": bad JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
          ": arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    // Line and column of the byte where parsing stopped.
    size_t line, col;
    // The byte count is one-based and LineColumn takes an offset, so one is subtracted; 0 stays 0
    // rather than wrapping round.
    LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, col);
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (auto p = what.find(": "); p != std::string::npos && what.find("parse error") != std::string::npos)
      what = what.substr(p + 2);
    err = file + ": bad JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
    return false;
  } catch (const json::exception& e) {
    // A number beyond a double ("1e999") is out_of_range.406, thrown without a position.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    err = file + ": bad JSON: " + what;
    return false;
  }
}

// Works in steps whose order matters. Refs are resolved while the old ids still stand, then ids
// get the prefix, then targets without an id get a generated one, and last the refs are rewritten.
// With prefix "/objects/0/", id "door" becomes "/objects/0/door" and the first target without an
// id gets "/objects/0/@0". Refs that name nothing inside the copy are left as written.
void TemplateReader::Relocate(ObjectTemplate& copy, const std::string& prefix, const std::string& rootId) {
  std::vector<const ObjectTemplate*> scope{&copy};
  std::vector<std::pair<json*, ObjectTemplate*>> targets;
  EachObject(copy, [&](ObjectTemplate& o) {
    for (auto& ct : o.components) {
      std::vector<json*> refs;
      CollectRefs(ct.fields, refs);
      for (json* r : refs)
        if (auto* t = TemplateValidator::Find(scope, (*r)["ref"].get<std::string>()))
          targets.emplace_back(r, const_cast<ObjectTemplate*>(t));
    }
  });
  int fresh = 0;
  EachObject(copy, [&](ObjectTemplate& o) {
    if (!o.id.empty()) o.id = prefix + o.id;
  });
  for (auto& [r, t] : targets) {
    if (t->id.empty()) t->id = prefix + "@" + std::to_string(fresh++);
    if (t == &copy && !rootId.empty()) t->id = rootId;
  }
  // The root takes rootId even when no ref names it, so refs in the surrounding file can reach the
  // instance by that id.
  if (!rootId.empty()) copy.id = rootId;
  for (auto& [r, t] : targets) (*r)["ref"] = t->id;
}

// Reads one object into `out`, recursing for children. Without "prefab" the members fill `out` as
// the caller passed it; with it they change the copy made first. On failure `out` may be partly
// filled and must be dropped.
bool TemplateReader::ReadObject(const json& j, const std::string& pointer, const std::string& file, ObjectTemplate& out,
                                std::string& err, const PrefabFinder& find) {
  if (!j.is_object()) {
    err = Fail(file, pointer, "expected an object, got " + TypeName(j));
    return false;
  }
  const bool instance = j.contains("prefab");
  if (instance) {
    const json& a = j["prefab"];
    const std::string p = pointer + "/prefab";
    if (!a.is_string()) {
      err = Fail(file, p, "expected a template address, got " + TypeName(a));
      return false;
    }
    if (!find) {
      err = Fail(file, p, "template instances need the asset catalogue");
      return false;
    }
    std::string why;
    auto prefab = find(a.get<std::string>(), why);
    if (!prefab) {
      err = Fail(file, p, "no template \"" + a.get<std::string>() + "\"" + (why.empty() ? "" : ": " + why));
      return false;
    }
    // A copy, since the Prefab is const and other instances start from the same root. The
    // assignment replaces what `out` held, so it comes before the other members are read.
    out = prefab->root;
    std::string rootId;
    if (auto id = j.find("id"); id != j.end() && id->is_string()) rootId = id->get<std::string>();
    // the pointer is unique in the file, so ids made from it are too
    Relocate(out, pointer + "/", rootId);
  }
  out.pointer = pointer;
  // nlohmann::json walks members in key order, not file order, so "children" and "components" are
  // added before "overrides" is applied.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = *it;
    const std::string p = pointer + "/" + EscapePointer(k);
    std::string why;
    if (IsComment(k)) continue;
    if (k == "name" || k == "tag" || k == "id") {
      if (!v.is_string()) {
        err = Fail(file, p, "expected a string, got " + TypeName(v));
        return false;
      }
      (k == "name" ? out.name : k == "tag" ? out.tag : out.id) = v.get<std::string>();
    } else if (k == "layer") {
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) {
        err = Fail(file, p, "expected a layer number 0..31");
        return false;
      }
      out.layer = v.get<int>();
    } else if (k == "active") {
      if (!v.is_boolean()) {
        err = Fail(file, p, "expected true or false, got " + TypeName(v));
        return false;
      }
      out.active = v.get<bool>();
    } else if (k == "transform") {
      if (!v.is_object()) {
        err = Fail(file, p, "expected an object, got " + TypeName(v));
        return false;
      }
      for (auto t = v.begin(); t != v.end(); ++t) {
        const std::string tp = p + "/" + EscapePointer(t.key());
        if (t.key() == "position") {
          if (!ReadVec3(*t, out.position, false, why)) {
            err = Fail(file, tp, why);
            return false;
          }
        } else if (t.key() == "rotation") {
          if (!t->is_number()) {
            err = Fail(file, tp, "expected degrees as a number, got " + TypeName(*t));
            return false;
          }
          if (why = ContentNumberProblem(t->get<double>()); !why.empty()) {
            err = Fail(file, tp, why);
            return false;
          }
          out.rotation = t->get<float>();
        } else if (t.key() == "scale") {
          // Starts from 1, not from the current scale, so [2, 3] gives z = 1 even for an instance,
          // while the number 2 gives (2, 2, 2).
          Vec3 s{1, 1, 1};
          if (!ReadVec3(*t, s, true, why)) {
            err = Fail(file, tp, why);
            return false;
          }
          out.scale = s;
        } else if (!IsComment(t.key())) {
          err = Fail(file, tp, "unknown member \"" + t.key() + "\" of a transform");
          return false;
        }
      }
    } else if (k == "components") {
      // an instance keeps its template's components and gets these as well
      if (!v.is_array()) {
        err = Fail(file, p, "expected an array, got " + TypeName(v));
        return false;
      }
      // New entries go after the template's own. The vector is resized once before the loop
      // because ReadComponent gets a reference into it, which later growth would break.
      const size_t base = out.components.size();
      out.components.resize(base + v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!ReadComponent(v[i], p + "/" + std::to_string(i), file, out.components[base + i], err)) return false;
    } else if (k == "children") {
      if (!v.is_array()) {
        err = Fail(file, p, "expected an array, got " + TypeName(v));
        return false;
      }
      const size_t base = out.children.size();
      out.children.resize(base + v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!ReadObject(v[i], p + "/" + std::to_string(i), file, out.children[base + i], err, find)) return false;
    } else if (k == "prefab") {
      // handled above
    } else if (k == "overrides" && instance) {
      // {"Type": {...}} for the root's component, {"Child/Path:Type": {...}} below it
      if (!v.is_object()) {
        err = Fail(file, p, "expected an object of component field values");
        return false;
      }
      for (auto o = v.begin(); o != v.end(); ++o) {
        const std::string op = p + "/" + EscapePointer(o.key());
        if (!o->is_object()) {
          err = Fail(file, op, "expected an object of field values");
          return false;
        }
        const std::string key = o.key();
        // The last colon splits the key, so child names may hold colons themselves:
        // "Arm/Hand:Sprite" gives the path "Arm/Hand" and the class "Sprite", and "Sprite" alone
        // means the root.
        const size_t colon = key.rfind(':');
        const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        ObjectTemplate* target = colon == std::string::npos ? &out : FindChildPath(out, key.substr(0, colon));
        if (!target) {
          err = Fail(file, op, "the template has no child \"" + key.substr(0, colon) + "\"");
          return false;
        }
        ComponentTemplate* comp = nullptr;
        for (auto& c : target->components)
          if (c.type && c.type->name == typeName) {
            comp = &c;
            break;
          }
        if (!comp) {
          err = Fail(file, op, "no component " + typeName + " there to override");
          return false;
        }
        // Replaces the named fields whole and leaves the others as the template set them. Refs
        // given here are not touched by Relocate, which has already run, so they are looked up in
        // the whole file.
        for (auto f = o->begin(); f != o->end(); ++f) comp->fields[f.key()] = *f;
        comp->pointer = op;
      }
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of an object");
      return false;
    }
  }
  return true;
}

// Resets both outputs first, so {} is a valid scene with no objects and empty settings. The
// settings are passed on as raw JSON; their values are not checked here.
bool TemplateReader::ReadScene(const json& j, const std::string& file, std::vector<ObjectTemplate>& roots,
                               json& settings, std::string& err, const PrefabFinder& find) {
  if (!j.is_object()) {
    err = Fail(file, "", "expected a scene object, got " + TypeName(j));
    return false;
  }
  settings = json::object();
  roots.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const std::string p = "/" + EscapePointer(k);
    if (IsComment(k)) continue;
    if (k == "settings") {
      if (!it->is_object()) {
        err = Fail(file, p, "expected an object, got " + TypeName(*it));
        return false;
      }
      settings = *it;
    } else if (k == "objects") {
      if (!it->is_array()) {
        err = Fail(file, p, "expected an array, got " + TypeName(*it));
        return false;
      }
      roots.resize(it->size());
      for (size_t i = 0; i < it->size(); ++i)
        if (!ReadObject((*it)[i], p + "/" + std::to_string(i), file, roots[i], err, find)) return false;
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of a scene");
      return false;
    }
  }
  return true;
}

}  // namespace eng

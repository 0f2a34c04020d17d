#include "engine/assets/template_reader.hpp"

#include "engine/core/registry.hpp"

namespace eng {

using nlohmann::json;

namespace {

std::string Fail(const std::string& file, const std::string& pointer, const std::string& reason) {
  return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason;
}

std::string TypeName(const json& v) { return v.type_name(); }

bool ReadVec3(const json& v, Vec3& out, bool allowNumber, std::string& why) {
  if (allowNumber && v.is_number()) {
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
    if (!v[i].is_number()) { why = "expected numbers in the array"; return false; }
    f[i] = v[i].get<float>();
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// Members starting with '_' are comments.
bool IsComment(const std::string& key) { return !key.empty() && key[0] == '_'; }

bool ReadComponent(const json& j, const std::string& pointer, const std::string& file, ComponentTemplate& out,
                   std::string& err) {
  if (!j.is_object()) { err = Fail(file, pointer, "expected a component object, got " + TypeName(j)); return false; }
  out.pointer = pointer;
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) {
    err = Fail(file, pointer + "/type", "expected a component class name");
    return false;
  }
  const TypeInfo* ti = TypeRegistry::Get().Find(type->get<std::string>());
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
      if (!it->is_boolean()) { err = Fail(file, p, "expected true or false, got " + TypeName(*it)); return false; }
      out.enabled = it->get<bool>();
    } else if (k == "fields") {
      if (!it->is_object()) { err = Fail(file, p, "expected an object of field values, got " + TypeName(*it)); return false; }
      out.fields = *it;
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of a component");
      return false;
    }
  }
  return true;
}

}  // namespace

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
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    // Line and column of the byte where parsing stopped.
    size_t line = 1, col = 1;
    const size_t stop = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
    }
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (auto p = what.find(": "); p != std::string::npos && what.find("parse error") != std::string::npos)
      what = what.substr(p + 2);
    err = file + ": bad JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
    return false;
  }
}

bool TemplateReader::ReadObject(const json& j, const std::string& pointer, const std::string& file, ObjectTemplate& out,
                                std::string& err) {
  if (!j.is_object()) { err = Fail(file, pointer, "expected an object, got " + TypeName(j)); return false; }
  out.pointer = pointer;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = *it;
    const std::string p = pointer + "/" + EscapePointer(k);
    std::string why;
    if (IsComment(k)) continue;
    if (k == "name" || k == "tag" || k == "id") {
      if (!v.is_string()) { err = Fail(file, p, "expected a string, got " + TypeName(v)); return false; }
      (k == "name" ? out.name : k == "tag" ? out.tag : out.id) = v.get<std::string>();
    } else if (k == "layer") {
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) {
        err = Fail(file, p, "expected a layer number 0..31");
        return false;
      }
      out.layer = v.get<int>();
    } else if (k == "active") {
      if (!v.is_boolean()) { err = Fail(file, p, "expected true or false, got " + TypeName(v)); return false; }
      out.active = v.get<bool>();
    } else if (k == "transform") {
      if (!v.is_object()) { err = Fail(file, p, "expected an object, got " + TypeName(v)); return false; }
      for (auto t = v.begin(); t != v.end(); ++t) {
        const std::string tp = p + "/" + EscapePointer(t.key());
        if (t.key() == "position") {
          if (!ReadVec3(*t, out.position, false, why)) { err = Fail(file, tp, why); return false; }
        } else if (t.key() == "rotation") {
          if (!t->is_number()) { err = Fail(file, tp, "expected degrees as a number, got " + TypeName(*t)); return false; }
          out.rotation = t->get<float>();
        } else if (t.key() == "scale") {
          Vec3 s{1, 1, 1};
          if (!ReadVec3(*t, s, true, why)) { err = Fail(file, tp, why); return false; }
          out.scale = s;
        } else if (!IsComment(t.key())) {
          err = Fail(file, tp, "unknown member \"" + t.key() + "\" of a transform");
          return false;
        }
      }
    } else if (k == "components") {
      if (!v.is_array()) { err = Fail(file, p, "expected an array, got " + TypeName(v)); return false; }
      out.components.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!ReadComponent(v[i], p + "/" + std::to_string(i), file, out.components[i], err)) return false;
    } else if (k == "children") {
      if (!v.is_array()) { err = Fail(file, p, "expected an array, got " + TypeName(v)); return false; }
      out.children.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!ReadObject(v[i], p + "/" + std::to_string(i), file, out.children[i], err)) return false;
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of an object");
      return false;
    }
  }
  return true;
}

bool TemplateReader::ReadScene(const json& j, const std::string& file, std::vector<ObjectTemplate>& roots,
                               json& settings, std::string& err) {
  if (!j.is_object()) { err = Fail(file, "", "expected a scene object, got " + TypeName(j)); return false; }
  settings = json::object();
  roots.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const std::string p = "/" + EscapePointer(k);
    if (IsComment(k)) continue;
    if (k == "settings") {
      if (!it->is_object()) { err = Fail(file, p, "expected an object, got " + TypeName(*it)); return false; }
      settings = *it;
    } else if (k == "objects") {
      if (!it->is_array()) { err = Fail(file, p, "expected an array, got " + TypeName(*it)); return false; }
      roots.resize(it->size());
      for (size_t i = 0; i < it->size(); ++i)
        if (!ReadObject((*it)[i], p + "/" + std::to_string(i), file, roots[i], err)) return false;
    } else {
      err = Fail(file, p, "unknown member \"" + k + "\" of a scene");
      return false;
    }
  }
  return true;
}

}  // namespace eng

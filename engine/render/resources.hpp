#pragma once
// Built-in pictures loaded by path, "UI/Menu_Loading" -> <content>/resources/UI/Menu_Loading
// .png (or .svg). Loaded once per runtime and kept; a missing or bad picture answers
// nullptr and logs an error naming the path.
#include <memory>
#include <string>

namespace eng {

class Runtime;
class Sprite;
class Texture;

class Resources {
 public:
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);  // current runtime
  static std::shared_ptr<Sprite> LoadSprite(Runtime& rt, const std::string& path);
  static std::shared_ptr<Texture> LoadTexture(Runtime& rt, const std::string& path);
  // The file a path resolves to, or "" when neither picture exists.
  static std::string Locate(Runtime& rt, const std::string& path);
};

}  // namespace eng

#pragma once
// A phone held upright: the game (logical 16:9, letterboxed) would be a thin strip. While
// the picture is taller than wide, game time stands still, presses are dropped and a
// centred prompt asks the player to turn the device; turning it back goes on where the
// game was. Drawn last, in the picture's own pixels, above everything else.
#include <string>

#include "engine/core/system.hpp"
#include "engine/ui/text_texture.hpp"

namespace eng {
class Runtime;
}

namespace dichroma {

class RotatePrompt : public eng::System {
 public:
  static constexpr const char* kText = "请把设备横过来";
  static constexpr const char* kSubText = "横屏游玩 · 游戏已暂停";

  explicit RotatePrompt(eng::Runtime& rt) : rt_(rt) {}
  bool showing() const { return showing_; }

  void AfterInput() override;
  void Draw(eng::DrawContext& ctx) override;
  int drawOrder() const override { return 300; }

 private:
  eng::Runtime& rt_;
  bool showing_ = false;
  int renderedFor_ = 0;  // picture width the texts were rendered for
  eng::TextTexture text_, subText_;
};

// Adds the prompt to a game runtime (the program does; tests add it themselves).
void InstallRotatePrompt(eng::Runtime& rt);

}  // namespace dichroma

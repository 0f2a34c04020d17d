#pragma once
// The real content folder, project and catalogue in a fresh headless runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/content/game_content.hpp"

namespace dichroma::test {

class ContentRuntime : public GameContent<> {
 protected:
  // Warnings and errors of the log, optionally only those containing a fragment. The file
  // log's own start-up lines (it writes a test error when it starts) are not faults.
  std::vector<std::string> Faults(const std::string& fragment = "") const {
    std::vector<std::string> out;
    for (const auto& e : rt.log().recent())
      if (e.type != eng::LogType::Log && e.text.find(fragment) != std::string::npos &&
          e.text != "MyGameTag: MyGameClass Start." && e.text != "测试错误")
        out.push_back(e.text);
    return out;
  }

  // The elements of a laid-out list, each inside the area (canvas units) and each wholly
  // below the one before it: nothing overlaps, nothing spills out.
  static void ExpectStackedInside(const eng::Object& list, const eng::Rect& area) {
    float above = area.y + area.h;
    for (size_t i = 0; i < list.childCount(); ++i) {
      const eng::Object* e = list.GetChild(i);
      const auto* ur = e->GetComponent<eng::UIRect>();
      ASSERT_NE(ur, nullptr) << e->name();
      const eng::Rect r = ur->rect();
      SCOPED_TRACE(testing::Message() << "element " << i << " \"" << e->name() << "\" at " << r.x << ", " << r.y
                                      << " size " << r.w << " x " << r.h);
      EXPECT_GT(r.h, 0);
      EXPECT_LE(r.y + r.h, above + 0.01f);
      EXPECT_GE(r.x, area.x - 0.01f);
      EXPECT_LE(r.x + r.w, area.x + area.w + 0.01f);
      EXPECT_GE(r.y, area.y - 0.01f);
      above = r.y;
    }
  }

  // Screen pixels of an element's middle, where a tap on it lands.
  eng::Vec2 ScreenMiddle(const eng::Object& o) {
    auto* ui = rt.Get<eng::UISystem>();
    const eng::Rect r = o.GetComponent<eng::UIRect>()->rect();
    return eng::Vec2{r.x + r.w / 2, r.y + r.h / 2} * ui->FirstCanvas()->ScaleFactor(ui->screenSize());
  }

  eng::Object* Need(const std::string& path) {
    eng::Object* o = rt.Find(path);
    EXPECT_NE(o, nullptr) << "no object at \"" << path << "\"";
    return o;
  }
};

}  // namespace dichroma::test

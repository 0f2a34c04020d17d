#pragma once
// One entry of the level list: shows a label and a grade, and loads its scene on click.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Button;
class Text;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class LevelButton : public eng::Component {
 public:
  void Init(const std::string& lable, const std::string& evaluation, int index);

 private:
  friend void RegisterUiTypes(eng::TypeRegistry& reg);
  // Shows the texts and adds one more click handler (each call adds one).
  void Refresh();

  int index = 0;
  std::string lable;
  std::string evaluation;
  // ---- authored ----
  eng::Handle<eng::Text> lableText;
  eng::Handle<eng::Text> evaluationText;

  eng::Handle<eng::Button> button;
};

}  // namespace dichroma

#pragma once
// Button target: puts the current text of `group` on the system clipboard.
#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"

namespace dichroma {

class copyText : public eng::Component {
 public:
  // Authored: the text element to copy.
  eng::Handle<eng::Text> group;

  void copyGroup();
};

}  // namespace dichroma

/*
 * Fills one level entry's texts and makes its button load the scene with the given build index.
 */
#include "game/ui/level_button.hpp"

#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace dichroma {

void LevelButton::Init(const std::string& lable_, const std::string& evaluation_, int index_) {
  lable = lable_;
  evaluation = evaluation_;
  index = index_;
  // Must be set before Refresh, which attaches the click handler to it.
  button = GetComponent<eng::Button>();
  Refresh();
}

void LevelButton::Refresh() {
  if (auto* t = lableText.Get()) t->SetText(lable);
  if (auto* t = evaluationText.Get()) t->SetText(evaluation);
  eng::Button* b = button.Get();
  if (!b) {
    runtime().log().Warning("LevelButton: \"" + name() + "\" has no Button");
    return;
  }
  // Copied into the handler, so a later Init does not redirect handlers already added.
  const int target = index;
  b->onClick.Add([target] { eng::rt().scenes().LoadScene(target); });
}

}  // namespace dichroma

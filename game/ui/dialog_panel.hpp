#pragma once
// The story's dialog box on the interface's child "Dialog": speaker name, the line being
// revealed, and the tip that asks for a tap.
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace eng {
class Object;
class Prefab;
class Text;
class TypeRegistry;
}  // namespace eng

namespace dichroma {

class DialogPanel : public eng::Component {
 public:
  // ---- authored ----
  // Template of a dialog choice (no choices are built yet).
  std::shared_ptr<eng::Prefab> OptionPref;

  void ToggleDialogueBox(bool isActive);
  void ToggleWaitTip(bool isActive);
  // Sets the name and font size and keeps the content for the next Show.
  void SetupDialog(const std::string& name, const std::string& content, int fontSize);
  // Shows the first floor(1 + process * L) UTF-16 units of the content (L its length).
  void Show(double process);

  // The first k UTF-16 units of a UTF-8 text (a split surrogate pair is left out).
  static std::string FirstUnits(const std::string& utf8, long long k);
  static long long Utf16Length(const std::string& utf8);

  // What the panel shows now (tests, the state summary).
  std::string shownName() const;
  std::string shownContent() const;
  bool boxShown() const;
  bool waitTipShown() const;

 protected:
  void Awake() override;

 private:
  eng::Handle<eng::Text> nameText;
  eng::Handle<eng::Text> contentText;
  eng::Handle<eng::Object> waitTip;
  eng::Handle<eng::Object> optionHolder;
  eng::Handle<eng::Object> dialogBox;
  std::string tempContent;
};

}  // namespace dichroma

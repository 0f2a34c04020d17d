/*
 * Shows a dialog line piece by piece, measuring progress in UTF-16 units while the text itself is
 * UTF-8. Awake finds the child objects and hides the box and the tip; SetupDialog then stores a
 * line, and each Show cuts a prefix of it for the content text. Lookups that fail leave empty
 * handles, which the methods skip.
 */
#include "game/ui/dialog_panel.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/runtime.hpp"
#include "engine/ui/text.hpp"

namespace dichroma {

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for stray bytes).
size_t SeqLen(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  // Bytes from 0xF8 up also land here and count as 1.
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

eng::Text* TextAt(eng::Object& root, const char* path) {
  eng::Object* o = root.Find(path);
  if (!o) {
    root.runtime().log().Warning(std::string("DialogPanel: no child \"") + path + "\"");
    return nullptr;
  }
  return o->GetComponent<eng::Text>();
}

}  // namespace

long long DialogPanel::Utf16Length(const std::string& s) {
  long long n = 0;
  for (size_t i = 0; i < s.size();) {
    // Clamped to the bytes left, so a sequence cut off at the end of the text cannot carry i past
    // it.
    const size_t len = std::min(SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
    n += len == 4 ? 2 : 1;  // characters beyond the BMP take a surrogate pair
    i += len;
  }
  return n;
}

std::string DialogPanel::FirstUnits(const std::string& s, long long k) {
  long long units = 0;
  size_t i = 0;
  while (i < s.size()) {
    const size_t len = std::min(SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
    const long long w = len == 4 ? 2 : 1;
    // Stops before a character that does not fit whole: with k = 2, one ASCII letter followed by a
    // 4-byte character yields just the letter (1 + 2 > 2).
    if (units + w > k) break;
    units += w;
    i += len;
  }
  return s.substr(0, i);
}

std::string DialogPanel::shownName() const { return nameText ? nameText->text() : std::string(); }
std::string DialogPanel::shownContent() const { return contentText ? contentText->text() : std::string(); }
bool DialogPanel::boxShown() const { return dialogBox && dialogBox->activeSelf(); }
bool DialogPanel::waitTipShown() const { return waitTip && waitTip->activeSelf(); }

void DialogPanel::Awake() {
  eng::Object& o = object();
  nameText = TextAt(o, "DialogBox/Name/Text");
  contentText = TextAt(o, "DialogBox/Content/Text");
  waitTip = o.Find("WaitTip");
  dialogBox = o.Find("DialogBox");
  optionHolder = o.Find("Options");
  // Has to follow the lookups above, since toggling an empty handle does nothing.
  ToggleDialogueBox(false);
  ToggleWaitTip(false);
}

void DialogPanel::ToggleDialogueBox(bool isActive) {
  if (auto* b = dialogBox.Get()) b->SetActive(isActive);
}

void DialogPanel::ToggleWaitTip(bool isActive) {
  if (auto* w = waitTip.Get()) w->SetActive(isActive);
}

void DialogPanel::SetupDialog(const std::string& name, const std::string& content, int fontSize) {
  if (auto* t = nameText.Get()) t->SetText(name);
  tempContent = content;
  // The content text keeps its previous line until the next Show.
  if (auto* t = contentText.Get()) t->SetFontSize(fontSize);
}

void DialogPanel::Show(double process) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, process);
  runtime().log().Message("进度:" + std::string(buf, res.ptr));

  const long long L = Utf16Length(tempContent);
  // The added 1 shows a character from the very start: with L = 10, progress 0 gives 1 unit, 0.25
  // gives 3 and 0.9 already gives all 10.
  const double want = std::floor(1.0 + process * static_cast<double>(L));
  long long k = 0;
  // Compared as doubles before the cast, so a huge or negative progress never reaches the integer
  // conversion; it ends as L or 0.
  if (want >= static_cast<double>(L)) k = L;
  else if (want > 0) k = static_cast<long long>(want);
  if (auto* t = contentText.Get()) t->SetText(FirstUnits(tempContent, k));
}

}  // namespace dichroma

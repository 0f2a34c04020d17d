/*
 * Chooses between the platform's clipboard and an in-process string afresh on every call, so text
 * put in one is not carried over to the other.
 */
#include "engine/ui/clipboard.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

namespace {
std::string& Memory() {
  static std::string value;
  return value;
}
Platform* CurrentPlatform() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->platform() : nullptr;
}
}  // namespace

void Clipboard::Set(const std::string& text) {
  if (Platform* p = CurrentPlatform()) p->SetClipboard(text);
  else Memory() = text;
}

std::string Clipboard::Get() {
  if (Platform* p = CurrentPlatform()) return p->GetClipboard();
  return Memory();
}

}  // namespace eng

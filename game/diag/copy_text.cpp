/*
 * Copies the group's text, or an empty string without a group.
 */
#include "game/diag/copy_text.hpp"

#include "engine/ui/clipboard.hpp"

namespace dichroma {

void copyText::copyGroup() { eng::Clipboard::Set(group ? group->text() : std::string()); }

}  // namespace dichroma

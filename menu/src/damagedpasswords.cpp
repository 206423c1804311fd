// The notice at start of a password field that nothing can match.
#include <string>

#include "menu/files.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {

// The first damaged field returns at once, settings before pages before entries, so a second one
// is named only when the first no longer counts as damaged.
std::string DamagedPasswordNotice(const ProgramState& s) {
    const auto damaged = [](const std::string& field) { return FormOf(field) == FieldForm::Other; };
    const std::string tail = ": see Forgotten passwords in karvo(1)";
    if (damaged(s.settings.systemPassword())) return "Damaged system password (" + kSettingsFile + ")" + tail;
    if (damaged(s.settings.dosPassword())) return "Damaged DOS password (" + kSettingsFile + ")" + tail;
    // A page with a blank name is skipped, so leftover bytes in its password field raise no
    // notice.
    for (int page = 1; page <= kPages; ++page)
        if (!IsBlank(s.directory.name(page)) && damaged(s.directory.password(page)))
            return "Damaged password of page " + std::to_string(page) + " (" + kDirectoryFile + ")" + tail;
    // A blank name skips that slot without ending the loop.
    for (int slot = 1; slot <= kSlots; ++slot)
        if (!IsBlank(s.block.name(slot)) && damaged(s.block.password(slot)))
            return "Damaged password of entry " + std::to_string(slot) + " (" + s.pageFileName + ")" + tail;
    return "";
}

}  // namespace menu

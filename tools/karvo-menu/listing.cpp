// karvo-menu list: the pages and entries of a menu directory as a table.
#include "cp437text.h"
#include "menufiles/menufiles.h"
#include "menufiles/passwordfields.h"
#include "menutext.h"

namespace menutext {

namespace {

// The names column: as wide as a name field.
constexpr std::size_t kNameColumn = menu::ApplicationBlock::kNameSize;

std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// One row; name is CP437 and padded by its characters before it becomes
// UTF-8, so the columns line up.
std::string Row(const std::string& page, const std::string& slot, const std::string& name, bool password,
                const std::string& commands) {
    std::string row = Right(page, 4) + "  " + Right(slot, 4) + "  " + ToUtf8(menu::PadTo(name, kNameColumn)) + "  " +
                      (password ? "yes" : "   ") + "  " + commands;
    return menu::TrimRight(row) + "\n";
}

}  // namespace

std::optional<std::string> ListText(host::DosFs& dos, Problems& problems) {
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;
    std::string out = "PAGE  SLOT  " + menu::PadTo("NAME", kNameColumn) + "  PWD  COMMANDS\n";
    for (int number = 1; number <= folder->pageCount; ++number) {
        const auto n = static_cast<std::size_t>(number);
        out += Row(std::to_string(number), "", folder->pageNames[n], menu::IsSet(folder->directory.password(number)), "");
        const menu::ApplicationBlock& block = folder->blocks[n];
        const int count = ApplicationCount(block);
        for (int slot = 1; slot <= count; ++slot) {
            std::string commands;
            for (const std::string& line : menu::CommandLines(block.command(slot)))
                commands += (commands.empty() ? "" : " ; ") + ToUtf8(line);
            out += Row(std::to_string(number), std::to_string(slot), menu::TrimRight(block.name(slot)),
                       menu::IsSet(block.password(slot)), commands);
        }
    }
    return out;
}

}  // namespace menutext

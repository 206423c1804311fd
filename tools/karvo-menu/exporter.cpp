// A menu directory as its text form.
#include "menufiles/menufiles.h"
#include "menufiles/passwordfields.h"
#include "menutext.h"
#include "tomlform.h"

namespace menutext {

namespace {

Password FieldPassword(const std::string& field) {
    Password p;
    if (menu::FormOf(field) != menu::FieldForm::Blank) {
        p.kind = Password::Kind::Stored;
        p.value = field;
    }
    return p;
}

void HashIfReadable(Password& p, const std::string& what, const PasswordCode& code, Problems& problems) {
    if (p.kind != Password::Kind::Stored || menu::FormOf(p.value) != menu::FieldForm::Readable) return;
    p.value = code.store(p.value.substr(0, menu::kPasswordLength), p.value.size());
    problems.note(what + " is kept readable in the menu files; it is written here as a digest of it");
}

}  // namespace

PasswordCode PasswordCode::Menu() {
    PasswordCode code;
    code.store = [](const std::string& password, std::size_t size) {
        return menu::StoredForm(menu::PasswordText(password), size);
    };
    code.matches = [](const std::string& password, const std::string& field) {
        return menu::PasswordMatches(password, field);
    };
    return code;
}

Menu MenuOfFolder(const MenuFolder& folder) {
    Menu m;
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) m.settings.colours[i] = folder.settings.colour(static_cast<int>(i));
    m.settings.lines = folder.settings.screenLines();
    m.settings.systemPassword = FieldPassword(folder.settings.systemPassword());
    m.settings.dosPassword = FieldPassword(folder.settings.dosPassword());
    for (int number = 1; number <= folder.pageCount; ++number) {
        const auto n = static_cast<std::size_t>(number);
        Page page;
        page.number = number;
        page.name = folder.pageNames[n];
        page.password = FieldPassword(folder.directory.password(number));
        const menu::ApplicationBlock& block = folder.blocks[n];
        const int count = ApplicationCount(block);
        for (int slot = 1; slot <= count; ++slot) {
            Application app;
            app.slot = slot;
            app.name = menu::TrimRight(block.name(slot));
            app.commands = menu::CommandLines(block.command(slot));
            app.password = FieldPassword(block.password(slot));
            page.applications.push_back(app);
        }
        m.pages.push_back(page);
    }
    return m;
}

void HashReadablePasswords(Menu& m, const PasswordCode& code, Problems& problems) {
    HashIfReadable(m.settings.systemPassword, "the system password", code, problems);
    HashIfReadable(m.settings.dosPassword, "the DOS password", code, problems);
    for (Page& page : m.pages) {
        const std::string p = "page " + std::to_string(page.number);
        HashIfReadable(page.password, "the password of " + p, code, problems);
        for (Application& app : page.applications)
            HashIfReadable(app.password, "the password of " + p + ", slot " + std::to_string(app.slot), code,
                           problems);
    }
}

std::optional<std::string> ExportText(host::DosFs& dos, const PasswordCode& code, Problems& problems) {
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;
    Menu m = MenuOfFolder(*folder);
    HashReadablePasswords(m, code, problems);
    return WriteMenuText(m);
}

}  // namespace menutext

// Clearing a password field: the way back for the owner of a menu whose
// password is forgotten, or whose field is damaged and matches nothing.
#include "menufiles/passwordfields.h"
#include "menutext.h"

namespace menutext {

namespace {

// The field as the sentence names it ("the DOS password").
std::string Describe(const PasswordField& field) {
    switch (field.kind) {
        case PasswordField::Kind::System: return "the system password";
        case PasswordField::Kind::Dos: return "the DOS password";
        case PasswordField::Kind::Page: return "the password of page " + std::to_string(field.page);
        case PasswordField::Kind::Application:
            return "the password of application " + std::to_string(field.slot) + " on page " +
                   std::to_string(field.page);
    }
    return {};
}

template <std::size_t N>
Bytes BytesOf(const std::array<std::uint8_t, N>& record) {
    return Bytes(record.begin(), record.end());
}

}  // namespace

std::optional<std::string> ClearPassword(host::DosFs& dos, const PasswordField& field, Problems& problems) {
    const std::optional<host::DirectoryLock> lock = HoldMenuDirectory(dos, problems);
    if (!lock) return std::nullopt;
    std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;

    const std::string what = Describe(field);
    std::string name;
    std::string old;
    Bytes bytes;
    switch (field.kind) {
        case PasswordField::Kind::System:
        case PasswordField::Kind::Dos: {
            menu::SettingsRecord& settings = folder->settings;
            const bool system = field.kind == PasswordField::Kind::System;
            old = system ? settings.systemPassword() : settings.dosPassword();
            system ? settings.setSystemPassword("") : settings.setDosPassword("");
            name = menu::kSettingsFile;
            bytes = BytesOf(settings.bytes);
            break;
        }
        case PasswordField::Kind::Page: {
            if (field.page < 1 || field.page > folder->pageCount) {
                problems.error({}, "page " + std::to_string(field.page) + " is not in use in " + folder->directoryText +
                                       "; nothing was written");
                return std::nullopt;
            }
            old = folder->directory.password(field.page);
            folder->directory.setPassword(field.page, "");
            name = menu::kDirectoryFile;
            bytes = BytesOf(folder->directory.bytes);
            break;
        }
        case PasswordField::Kind::Application: {
            const std::size_t page = static_cast<std::size_t>(field.page);
            if (field.page < 1 || field.page > folder->pageCount || !folder->pageFilePresent[page] ||
                field.slot < 1 || field.slot > kSlots || menu::IsBlank(folder->blocks[page].name(field.slot))) {
                problems.error({}, "page " + std::to_string(field.page) + " of " + folder->directoryText +
                                       " has no application " + std::to_string(field.slot) + "; nothing was written");
                return std::nullopt;
            }
            menu::ApplicationBlock& block = folder->blocks[page];
            old = block.password(field.slot);
            block.setPassword(field.slot, "");
            name = menu::PageFileName(field.page);
            bytes = BytesOf(block.bytes);
            break;
        }
    }
    if (!menu::IsSet(old)) return what + " of " + folder->directoryText + " is not set; nothing was written";

    const host::DosFs::ReplaceOutcome outcome = dos.replaceFiles({{name, bytes, host::NewFileAccess::OwnerOnly}});
    if (outcome.failedAt != host::DosFs::ReplaceOutcome::Step::Done) {
        problems.error({}, "cannot write " + name + " in " + folder->directoryText + ": " + outcome.status.error);
        return std::nullopt;
    }
    return what + " of " + folder->directoryText + " is cleared (" + name + ")";
}

}  // namespace menutext

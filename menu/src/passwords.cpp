// Password normalisation, the stored form, matching, and the prompt.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "dialogs/boxes.h"
#include "dialogs/lineedit.h"
#include "dialogs/theme.h"
#include "menu/files.h"
#include "menu/passwords.h"
#include "menu/state.h"

namespace menu {

namespace {

// First byte of a stored form; typed characters are 32 to 255, so a
// readable PasswordText never begins with it.
constexpr char kStoredMarker = '\x01';
constexpr std::size_t kLongField = 45;

struct StoredLayout {
    std::size_t saltSize;
    std::size_t digestSize;
};

StoredLayout LayoutFor(std::size_t fieldSize) {
    const std::size_t salt = fieldSize >= kLongField ? crypto_pwhash_SALTBYTES : 6;
    return {salt, fieldSize - 1 - salt};
}

void StartSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) Fail("cannot start the password library");
}

// The digest of passwordText under salt, cut to size bytes.
std::vector<unsigned char> Digest(const std::string& passwordText, const unsigned char* salt,
                                  std::size_t saltSize, std::size_t size) {
    std::array<unsigned char, crypto_pwhash_SALTBYTES> fullSalt{};
    if (saltSize == fullSalt.size())
        std::copy_n(salt, saltSize, fullSalt.begin());
    else
        crypto_generichash(fullSalt.data(), fullSalt.size(), salt, saltSize, nullptr, 0);

    std::vector<unsigned char> out(std::max<std::size_t>(size, crypto_pwhash_BYTES_MIN));
    if (crypto_pwhash(out.data(), out.size(), passwordText.data(), passwordText.size(), fullSalt.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        Fail("cannot compute a password digest: out of memory");
    out.resize(size);
    return out;
}

bool SameBytes(const void* a, const void* b, std::size_t size) { return sodium_memcmp(a, b, size) == 0; }

}  // namespace

std::string PasswordText(const std::string& typed) {
    std::string text = console::UpperCase(typed);
    if (text.size() > kPasswordLength) {
        const std::size_t end = std::max(kPasswordLength, TrimRight(text).size());
        text.resize(end);
    }
    return PadTo(text, std::max(kPasswordLength, text.size()));
}

bool IsSet(const std::string& field) { return !IsBlank(field); }

std::string StoredForm(const std::string& passwordText, std::size_t fieldSize) {
    const std::string text = PasswordText(passwordText);
    if (IsBlank(text)) return std::string(fieldSize, ' ');
    if (fieldSize < kPasswordLength) Fail("a password field of fewer than 16 bytes");
    StartSodium();

    const StoredLayout layout = LayoutFor(fieldSize);
    std::vector<unsigned char> salt(layout.saltSize);
    randombytes_buf(salt.data(), salt.size());
    const std::vector<unsigned char> digest = Digest(text, salt.data(), salt.size(), layout.digestSize);

    std::string field(1, kStoredMarker);
    field.append(salt.begin(), salt.end());
    field.append(digest.begin(), digest.end());
    return field;
}

bool PasswordMatches(const std::string& entered, const std::string& field) {
    if (entered == kCancelMark) return false;
    const std::string text = PasswordText(entered);
    if (text.size() != kPasswordLength || field.size() < kPasswordLength) return false;

    if (field[0] == kStoredMarker) {
        StartSodium();
        const StoredLayout layout = LayoutFor(field.size());
        const auto* salt = reinterpret_cast<const unsigned char*>(field.data() + 1);
        const std::vector<unsigned char> digest = Digest(text, salt, layout.saltSize, layout.digestSize);
        return SameBytes(digest.data(), field.data() + 1 + layout.saltSize, layout.digestSize);
    }

    // A readable PasswordText: typed characters only, in a longer field
    // followed by blanks.
    const auto typed = [](char c) { return static_cast<unsigned char>(c) >= 32; };
    if (!std::all_of(field.begin(), field.begin() + kPasswordLength, typed)) return false;
    if (!IsBlank(field.substr(kPasswordLength))) return false;
    return SameBytes(text.data(), field.data(), kPasswordLength);
}

std::string PasswordPrompt() {
    const int boxColour = dialogs::CurrentTheme().colours.box;
    constexpr int kRow = 5;
    int width = dialogs::MessageBox("Enter Password: " + std::string(kPasswordLength, ' '), kRow, 32, boxColour);

    // Black on black: nothing typed can be seen, only the cursor moves.
    // Typing into the last cell ends the editor as Enter would.
    std::string field(kPasswordLength, ' ');
    int exitCode = 0;
    console::MouseHide();
    dialogs::EditLine(field, 6, 40, 0, 0, exitCode);
    const std::string answer = exitCode == console::kKeyEscape ? kCancelMark : field;

    console::MouseShow();
    dialogs::MessageBox("", kRow, width, boxColour);
    return console::UpperCase(answer);
}

bool CheckPassword(const std::string& field) {
    if (!IsSet(field)) return true;
    return PasswordMatches(PasswordPrompt(), field);
}

}  // namespace menu

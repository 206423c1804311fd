// Password normalisation, the stored form and matching.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "host/cp437.h"
#include "menufiles/failure.h"
#include "menufiles/passwordfields.h"
#include "menufiles/records.h"

namespace menu {

namespace {

// The fields of KARVO.CNF; the pages' and the applications' are kPasswordLength long.
constexpr std::size_t kLongField = SettingsRecord::kPasswordSize;
static_assert(kPasswordLength == PageDirectory::kPasswordSize && kPasswordLength == ApplicationBlock::kPasswordSize);

// The stored form: a lower-case letter, then salt and digest written in
// 64 printable characters, six bits to a character. A readable
// PasswordText never holds the letters a to z, so the first character
// tells the two apart.
constexpr char kStoredMarker = 'a';
constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr unsigned kBitsPerChar = 6;

// The form written by the first release: byte 0x01, then salt and digest
// as raw bytes. Still matched; replaced when the password is next set.
constexpr char kBinaryMarker = '\x01';

struct StoredLayout {
    std::size_t saltSize;
    std::size_t digestSize;
};

StoredLayout PrintableLayout(std::size_t fieldSize) {
    const std::size_t salt = fieldSize >= kLongField ? 22 : 6;  // 132 or 36 bits
    return {salt, fieldSize - 1 - salt};                         // 132 or 54 bits
}

StoredLayout BinaryLayout(std::size_t fieldSize) {
    const std::size_t salt = fieldSize >= kLongField ? crypto_pwhash_SALTBYTES : 6;
    return {salt, fieldSize - 1 - salt};
}

void StartSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) Fail("cannot start the password library");
}

// The Argon2id digest of passwordText under salt, size bytes long. A salt
// of another length than the function takes is hashed to that length.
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

// The first count*6 bits of bytes as characters of the alphabet.
std::string Printable(const std::vector<unsigned char>& bytes, std::size_t count) {
    std::string text;
    unsigned bits = 0, held = 0;
    std::size_t next = 0;
    while (text.size() < count) {
        if (held < kBitsPerChar) {
            bits = (bits << 8) | (next < bytes.size() ? bytes[next] : 0u);
            ++next;
            held += 8;
        }
        held -= kBitsPerChar;
        text += kAlphabet[(bits >> held) & 63u];
    }
    return text;
}

// The digest characters of passwordText for a printable field's salt.
std::string PrintableDigest(const std::string& passwordText, const std::string& salt, std::size_t count) {
    const std::size_t bytes = (count * kBitsPerChar + 7) / 8;
    return Printable(Digest(passwordText, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), bytes),
                     count);
}

bool SameBytes(const void* a, const void* b, std::size_t size) { return sodium_memcmp(a, b, size) == 0; }

// A readable PasswordText: typed characters only, in upper case as
// PasswordText makes them (a field with a lower-case letter can never be
// matched), in a longer field followed by blanks.
bool IsReadableText(const std::string& field) {
    const std::string text = field.substr(0, kPasswordLength);
    const auto typed = [](char c) { return static_cast<unsigned char>(c) >= 32; };
    return std::all_of(text.begin(), text.end(), typed) && host::DosUpper(text) == text &&
           IsBlank(field.substr(kPasswordLength));
}

}  // namespace

std::string PasswordText(const std::string& typed) {
    std::string text = host::DosUpper(typed);
    if (text.size() > kPasswordLength) {
        const std::size_t end = std::max(kPasswordLength, TrimRight(text).size());
        text.resize(end);
    }
    return PadTo(text, std::max(kPasswordLength, text.size()));
}

bool IsSet(const std::string& field) {
    return !std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::string StoredForm(const std::string& passwordText, std::size_t fieldSize) {
    const std::string text = PasswordText(passwordText);
    if (IsBlank(text)) return std::string(fieldSize, ' ');
    if (fieldSize < kPasswordLength) Fail("a password field of fewer than 16 bytes");
    StartSodium();

    const StoredLayout layout = PrintableLayout(fieldSize);
    std::string salt(layout.saltSize, ' ');
    for (char& c : salt) c = kAlphabet[randombytes_uniform(64)];

    std::string field(1, kStoredMarker);
    field += salt;
    field += PrintableDigest(text, salt, layout.digestSize);
    return field;
}

bool PasswordMatches(const std::string& entered, const std::string& field) {
    if (entered == kCancelMark) return false;
    const std::string text = PasswordText(entered);
    if (text.size() != kPasswordLength || field.size() < kPasswordLength) return false;

    if (field[0] == kStoredMarker) {
        StartSodium();
        const StoredLayout layout = PrintableLayout(field.size());
        const std::string digest = PrintableDigest(text, field.substr(1, layout.saltSize), layout.digestSize);
        return SameBytes(digest.data(), field.data() + 1 + layout.saltSize, layout.digestSize);
    }
    if (field[0] == kBinaryMarker) {
        StartSodium();
        const StoredLayout layout = BinaryLayout(field.size());
        const auto* salt = reinterpret_cast<const unsigned char*>(field.data() + 1);
        const std::vector<unsigned char> digest = Digest(text, salt, layout.saltSize, layout.digestSize);
        return SameBytes(digest.data(), field.data() + 1 + layout.saltSize, layout.digestSize);
    }
    if (field[0] >= 'a' && field[0] <= 'z') return false;  // another stored form

    if (!IsReadableText(field)) return false;
    return SameBytes(text.data(), field.data(), kPasswordLength);
}

FieldForm FormOf(const std::string& field) {
    if (!IsSet(field)) return FieldForm::Blank;
    if (field.size() < kPasswordLength) return FieldForm::Other;
    if (field[0] == kStoredMarker) {
        const auto inAlphabet = [](char c) { return std::strchr(kAlphabet, c) != nullptr && c != '\0'; };
        return std::all_of(field.begin() + 1, field.end(), inAlphabet) ? FieldForm::Digest : FieldForm::Other;
    }
    if (field[0] == kBinaryMarker) return FieldForm::Digest;
    if (field[0] >= 'a' && field[0] <= 'z') return FieldForm::Other;
    return IsReadableText(field) ? FieldForm::Readable : FieldForm::Other;
}

}  // namespace menu

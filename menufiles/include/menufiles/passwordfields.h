// The password fields of the menu files, shared by every guarded action:
// how a typed password is normalised, how it is kept in a 16-byte or
// 45-byte field, and how an entered password is matched against a field.
//
// Stored form: the letter "a", then a random salt and the start of an
// Argon2id digest of the PasswordText, both written in 64 printable
// characters ("./", digits, letters): 6 salt and 9 digest characters in a
// 16-byte field, 22 and 22 in a 45-byte field. A readable PasswordText
// never holds a to z, so it is never taken for a digest; one found in a
// field is still honoured, as is the raw form of the first release (byte
// 0x01, salt, digest bytes). Setting a password always writes the
// printable form.
#pragma once

#include <cstddef>
#include <string>

namespace menu {

constexpr std::size_t kPasswordLength = 16;

// Returned by PasswordPrompt for Esc; never matches a password.
inline const std::string kCancelMark = "\xFE";

// The letters a to z made upper-case and the text filled with blanks to 16.
// Trailing blanks beyond 16 are dropped; a longer text stays longer, so it
// never matches a 16-character one.
std::string PasswordText(const std::string& typed);

// A field is set when it holds anything but blanks and zero bytes: a
// damaged or zero-filled field must never lock the user out for good.
bool IsSet(const std::string& field);

// The field content for passwordText: all blanks (no password) for an
// all-blank text, otherwise the salted digest with a fresh salt.
std::string StoredForm(const std::string& passwordText, std::size_t fieldSize);

// What a password field holds: nothing (all blanks), a digest in one of
// the stored forms above, a readable PasswordText (in a 45-byte field its
// first 16 bytes, blanks after), or something no password matches.
enum class FieldForm { Blank, Digest, Readable, Other };
FieldForm FormOf(const std::string& field);

// True when entered matches the set field: its digest equals the stored
// one, or, for a field holding a readable PasswordText, the texts are
// equal. The CancelMark never matches.
bool PasswordMatches(const std::string& entered, const std::string& field);

}  // namespace menu

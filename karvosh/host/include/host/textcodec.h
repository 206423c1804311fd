// Text at the command processor's boundary with Linux.
//
// Inside, the command processor works in code page 437, the encoding its batch files are
// written in. What it hands a program (the arguments, the environment
// values it set itself) and what it writes to the terminal is converted to
// the locale's encoding; a typed line and the names and values that come
// from the host are converted back.
//
// Bytes 0 to 127 are ASCII in both encodings and pass unchanged, control
// characters included: a tab, a line end or an escape sequence in a batch
// file keeps its meaning. Only codes 128 to 255 are converted:
//  - to the host: to the character's form in the locale's encoding. Where
//    that encoding has none (box drawing in a Latin-1 or ASCII locale),
//    text that is only shown takes the plain-ASCII stand-in the screen
//    uses; a name or an argument is never changed: it cannot be converted
//    (toHostExact), and the command processor says so instead of running
//    anything on another name;
//  - from the host: a character with no CP437 form, and a byte that is not
//    valid in the locale's encoding, are dropped, as the keyboard drops a
//    key that has no CP437 code. A "?" in their place would be a DOS
//    wildcard.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace host {

class TextCodec {
public:
    // The locale's encoding, as every program of the system takes it
    // (host/encoding.h).
    static TextCodec FromLocale();
    static TextCodec Utf8() { return TextCodec("UTF-8"); }
    // An encoding by the name nl_langinfo(CODESET) gives it ("UTF-8",
    // "ISO-8859-1", "ANSI_X3.4-1968"). One the system cannot convert is
    // taken as ASCII.
    explicit TextCodec(std::string codeset);

    const std::string& codeset() const { return codeset_; }
    bool utf8() const { return utf8_; }

    // Text that is shown: a character without a form in the locale's
    // encoding becomes its stand-in.
    std::string toHost(std::string_view cp437) const;
    // A name or an argument: false, out left empty, when a character has
    // no form in the locale's encoding.
    bool toHostExact(std::string_view cp437, std::string& out) const;
    std::string toDos(std::string_view host) const;

private:
    std::string codeset_;
    bool utf8_ = true;
    bool known_ = true;                    // the system converts this encoding
    std::array<std::string, 128> high_{};  // the host form of codes 128 to 255
    std::array<bool, 128> exact_{};        // ... is the character itself, not a stand-in
};

}  // namespace host

#include "host/textcodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/cp437.h"
#include "host/encoding.h"
#include "host/utf8.h"

namespace host {
namespace {

// One iconv conversion descriptor, closed at the end of its scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in whole; a byte that cannot be converted is skipped when
    // skipBad, else the conversion fails (false).
    bool convert(std::string_view in, std::string& out, bool skipBad) {
        out.clear();
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        for (;;) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = srcLeft > 0 ? ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft)
                                              : ::iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1)) {
                if (srcLeft == 0) return true;
                continue;
            }
            if (errno == E2BIG) continue;
            if (!skipBad || srcLeft == 0) return false;
            ++src;  // EILSEQ or a sequence cut at the end: that byte goes
            --srcLeft;
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t cd_;
};

// The CP437 code (128 to 255) of a character outside ASCII, 0 for none.
// Every character of the code page is in the Basic Multilingual Plane: one
// table of 64 KiB answers at once.
std::uint8_t HighCode(char32_t c) {
    static const std::unique_ptr<std::uint8_t[]> table = [] {
        auto t = std::make_unique<std::uint8_t[]>(0x10000);
        for (int code = 0x80; code <= 0xFF; ++code)
            t[host::Cp437ToUnicode(static_cast<std::uint8_t>(code))] = static_cast<std::uint8_t>(code);
        return t;
    }();
    return c < 0x10000 ? table[c] : 0;
}

// The CP437 form of UTF-8 text: ASCII as it is, other characters by the
// code page's table; bytes that are no UTF-8, and characters without a
// CP437 form, are dropped.
std::string Utf8ToDos(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Step step = DecodeUtf8(s, i);
        i += step.length;
        if (step.kind != Utf8Step::Kind::Char) continue;
        if (step.c < 0x80) out += static_cast<char>(step.c);
        else if (const std::uint8_t code = HighCode(step.c)) out += static_cast<char>(code);
    }
    return out;
}

}  // namespace

TextCodec TextCodec::FromLocale() { return TextCodec(LocaleEncoding().codeset); }

TextCodec::TextCodec(std::string codeset) : codeset_(std::move(codeset)), utf8_(IsUtf8Name(codeset_)) {
    std::optional<Converter> out;
    if (!utf8_) {
        out.emplace(codeset_.c_str(), "UTF-8");
        known_ = out->ok();
    }
    for (int code = 0x80; code <= 0xFF; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        std::string& form = high_[static_cast<std::size_t>(code - 0x80)];
        std::string utf8;
        host::AppendUtf8(utf8, host::Cp437ToUnicode(byte));
        std::string converted;
        bool& exact = exact_[static_cast<std::size_t>(code - 0x80)];
        exact = true;
        if (utf8_) form = utf8;
        else if (known_ && out->convert(utf8, converted, false) && !converted.empty()) form = converted;
        else {
            form = std::string(1, host::Cp437ToAscii(byte));
            exact = false;
        }
    }
}

std::string TextCodec::toHost(std::string_view cp437) const {
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else out += high_[b - 0x80];
    }
    return out;
}

bool TextCodec::toHostExact(std::string_view cp437, std::string& out) const {
    out.clear();
    for (char c : cp437)
        if (const auto b = static_cast<unsigned char>(c); b >= 0x80 && !exact_[b - 0x80]) return false;
    out = toHost(cp437);
    return true;
}

std::string TextCodec::toDos(std::string_view host) const {
    if (utf8_) return Utf8ToDos(host);
    std::string utf8;
    if (known_) {
        Converter in("UTF-8", codeset_.c_str());
        if (in.ok()) in.convert(host, utf8, true);
        return Utf8ToDos(utf8);
    }
    for (char c : host)  // ASCII only
        if (static_cast<unsigned char>(c) < 0x80) utf8 += c;
    return utf8;
}

}  // namespace host

// The upper case of file names in code page 437, as DOS's case map has it.
#include <array>

#include "host/cp437.h"

namespace host {
namespace {

// Codes 0x80 to 0xA5; the codes above have no case.
constexpr std::array<unsigned char, 0x26> kHigh = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // Ç ü é â ä à å ç
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // ê ë è ï î ì Ä Å
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // É æ Æ ô ö ò û ù
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // á í ó ú ñ Ñ
};

}  // namespace

char DosNameUpper(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80 && code - 0x80u < kHigh.size()) return static_cast<char>(kHigh[code - 0x80u]);
    return DosUpper(c);
}

std::string DosNameUpper(std::string text) {
    for (char& c : text) c = DosNameUpper(c);
    return text;
}

}  // namespace host

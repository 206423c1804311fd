// A desktop entry file of arbitrary bytes: reading it and its keys never
// crashes or reads out of bounds; an Exec that is taken names a program,
// and what a terminal is shown of a host name is always UTF-8 exactly as
// wide as asked.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "desktopentry.h"
#include "host/hosttext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (const auto entry = desktop::Entry::Parse(text, problem)) {
        for (const char* key : {"Type", "Name", "Exec", "TryExec"}) (void)entry->string(key, problem);
        for (const char* key : {"Terminal", "Hidden", "NoDisplay"}) (void)entry->boolean(key, problem);
        (void)entry->localized("Name", "de_DE.UTF-8@euro");
        if (const auto exec = entry->string("Exec", problem)) {
            if (const auto args = desktop::ExecArguments(*exec, problem)) {
                FUZZ_CHECK(!args->empty() && !(*args)[0].empty());
                FUZZ_CHECK((*args)[0].find('=') == std::string::npos);
            }
        }
    } else {
        FUZZ_CHECK(!problem.empty());
    }
    // The same bytes as a host file name on the hint row.
    const std::string shown = host::FitToColumns(text.substr(0, 64), 18);
    std::size_t columns = 0;
    for (std::size_t i = 0; i < shown.size();) {
        const auto b = static_cast<unsigned char>(shown[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        FUZZ_CHECK(b < 0x80 || b >= 0xC2);
        char32_t c = n == 1 ? b : b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            FUZZ_CHECK(i + k < shown.size() && (static_cast<unsigned char>(shown[i + k]) & 0xC0) == 0x80);
            c = (c << 6) | (static_cast<unsigned char>(shown[i + k]) & 0x3F);
        }
        FUZZ_CHECK(c >= 0x20 && !(c >= 0x7F && c < 0xA0));
        columns += static_cast<std::size_t>(host::ColumnsOf(c));
        i += n;
    }
    FUZZ_CHECK(columns == 18);
    return 0;
}

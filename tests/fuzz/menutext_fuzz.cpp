// A menu file of arbitrary text imported into an empty menu directory:
// reading it never crashes or reads out of bounds, and a refused file
// writes nothing. A file that is accepted exports to a text that imports
// over the same directory without changing a file, and into another empty
// directory to the same bytes (the record of what the entries name, which
// holds that directory's paths, aside).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "check.h"
#include "headless_fixture.h"
#include "menufiles/failure.h"
#include "menufiles/passwordfields.h"
#include "menufiles/records.h"
#include "menutext.h"
#include "tempdir.h"

namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

Files FilesIn(const std::string& dir) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = testing_support::ReadBytes(entry.path().string());
    return files;
}

// A stand-in for the password code with the stored form's shape ("a" and
// characters of its alphabet), cheap enough for millions of runs: the
// real one spends a tenth of a second on each digest.
menutext::PasswordCode QuickPasswords() {
    static const char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    menutext::PasswordCode code;
    code.store = [](const std::string& password, std::size_t size) {
        const std::string text = menu::PasswordText(password);
        if (menu::IsBlank(text)) return std::string(size, ' ');
        std::uint32_t h = 2166136261u;
        std::string field = "a";
        while (field.size() < size) {
            for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
            field += kAlphabet[h % 64];
        }
        return field;
    };
    code.matches = [store = code.store](const std::string& password, const std::string& field) {
        return store(password, field.size()) == field;
    };
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const menutext::PasswordCode code = QuickPasswords();
    try {
        testing_support::HeadlessMenuDir dir;
        menutext::Problems problems("fuzz.toml");
        if (!menutext::ImportText(dir.platform().dos(), text, code, problems)) {
            FUZZ_CHECK(problems.failed());
            FUZZ_CHECK(FilesIn(dir.menuDir()).empty());
            return 0;
        }
        const Files written = FilesIn(dir.menuDir());

        menutext::Problems exporting;
        const std::optional<std::string> exported = menutext::ExportText(dir.platform().dos(), code, exporting);
        FUZZ_CHECK(exported.has_value());

        menutext::Problems again("exported.toml");
        menutext::FilePlan plan;
        FUZZ_CHECK(menutext::ImportText(dir.platform().dos(), *exported, code, again, &plan));
        FUZZ_CHECK(plan.writes.empty() && plan.removals.empty());
        FUZZ_CHECK(FilesIn(dir.menuDir()) == written);

        // Elsewhere the same menu files; the record of what the entries
        // name holds the paths of its own tree.
        testing_support::HeadlessMenuDir other;
        menutext::Problems elsewhere("exported.toml");
        FUZZ_CHECK(menutext::ImportText(other.platform().dos(), *exported, code, elsewhere));
        Files there = FilesIn(other.menuDir());
        Files here = written;
        FUZZ_CHECK(there.erase("KARVO.REC") == here.erase("KARVO.REC"));
        FUZZ_CHECK(there == here);
    } catch (const menu::RuntimeFailure& failure) {
        std::fprintf(stderr, "run-time failure: %s\n", failure.what.c_str());
        std::abort();
    }
    return 0;
}

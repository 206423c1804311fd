/*
 * Gives tests scratch directories and whole-file reads and writes on the host. Besides the TempDir
 * that a test makes for itself, a static object sets KARVO_NAMES in the process environment as the
 * program starts and removes its directory at exit, so no test has to ask for it. The text helpers
 * go through the byte helpers, so line ends pass unchanged both ways.
 */
#include "tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

// Every program built with these fixtures keeps its DOS names in a name
// store of its own, made for the run and removed after it, never in the
// user's. Programs it starts inherit the setting.
class TestNameStore {
public:
    TestNameStore() {
        // A setting already there wins, as in a program started by a test: dir_ stays empty, and
        // the destructor then leaves the store to its owner.
        if (std::getenv("KARVO_NAMES") != nullptr) return;
        std::string tmpl = (std::filesystem::temp_directory_path() / "karvo-names-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) return;
        dir_ = tmpl;
        setenv("KARVO_NAMES", (dir_ + "/names.db").c_str(), 1);
    }
    ~TestNameStore() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TestNameStore(const TestNameStore&) = delete;
    TestNameStore& operator=(const TestNameStore&) = delete;

private:
    std::string dir_;
};

const TestNameStore kTestNameStore;

}  // namespace

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "karvo-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // Symbolic links are resolved, so path() can be compared with paths that other code has
    // resolved.
    path_ = std::filesystem::canonical(tmpl).string();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // A file that can't be opened reads as empty; use Exists to tell the two apart.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
    std::vector<std::uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace testing_support

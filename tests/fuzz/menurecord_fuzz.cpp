// A menu's record as arbitrary bytes: the input is the record's body, put
// behind a header whose length and digest fit, so that every field of it
// is reached (and once as it is, whole file, so that the header is too).
// Nothing is taken for a record that is not one, each refusal is one line,
// a record read back writes the same bytes, and each entry's lines,
// rewritten through a view over a small tree with the record's names,
// come back whole or with one line naming the path that is not there.
#include <sodium.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "host/dosfs.h"
#include "host/menurecord.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    testing_support::TempDir root;
    std::unique_ptr<host::DosFs> dos;
    Tree() {
        fs::create_directories(root / "apps/photo-viewer-new");
        fs::create_directories(root / "menu");
        testing_support::WriteText(root / "apps/photo-viewer-new/run", "#!/bin/sh\n");
        ::chmod((root / "apps/photo-viewer-new/run").c_str(), 0755);
        ::setenv("KARVO_NAMES", (root / "names.db").c_str(), 1);
        dos = std::make_unique<host::DosFs>(host::DriveMap{{'C', root.path()}}, root / "menu");
    }
};

std::vector<std::uint8_t> WithHeader(const std::uint8_t* body, std::size_t size) {
    std::vector<std::uint8_t> file = {'K', 'A', 'R', 'V', 'O', 'R', 'E', 'C', 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    std::uint8_t digest[16];
    if (sodium_init() < 0) std::abort();
    crypto_generichash(digest, sizeof digest, body, size, nullptr, 0);
    file.insert(file.end(), digest, digest + sizeof digest);
    file.insert(file.end(), body, body + size);
    return file;
}

void Check(Tree& t, const std::vector<std::uint8_t>& file) {
    const host::RecordReading r = host::ParseMenuRecord(file, "R");
    if (r.state != host::RecordReading::State::Good) {
        FUZZ_CHECK(!r.problem.empty() && r.problem.find('\n') == std::string::npos && !r.usable());
        return;
    }
    FUZZ_CHECK(host::MenuRecordBytes(r.record) == file);
    const std::string menuDir = t.dos->currentHostDirectory();
    t.dos->useMenuRecord(r.record, menuDir);
    for (const host::RecordedEntry& e : r.record.entries) {
        std::string problem;
        const std::optional<std::vector<std::string>> lines = host::RewriteRecordedLines(*t.dos, e, menuDir, problem);
        if (lines)
            FUZZ_CHECK(lines->size() == e.lines.size());
        else
            FUZZ_CHECK(!problem.empty() && problem.find('\n') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Tree tree;
    Check(tree, WithHeader(data, size));
    Check(tree, std::vector<std::uint8_t>(data, data + size));
    return 0;
}

// Entries of arbitrary names coming and going in one directory, named
// through a real name store: every name is a valid upper-case 8.3 name of
// DOS characters and unique in the directory; a name stays with its host
// name (for the kind of entry it is) and never passes to another host name;
// each name resolves to its entry, directly as in a listing; a second
// listing, and one by a new program, give the same names.
//
// The input is a list of steps, each an operation byte and its operands:
//   op % 4 == 0  add: flags (bit 0 executable, bit 1 directory, bit 2 a
//                link to the entry before, bit 3 a 255-byte name), a length
//                byte, that many name bytes ("/" and NUL become "_")
//   op % 4 == 1  remove the entry of the next byte (modulo the count)
//   op % 4 == 2  look again as a new program (a fresh view and store handle)
//   op % 4 == 3  turn the execute bit of the entry of the next byte
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "fuzz_input.h"
#include "host/dosfs.h"
#include "host/dosnames.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

// A directory and a store on a memory file system where there is one, so
// that the store's flushes cost nothing; a fresh store now and then keeps
// it small.
struct Place {
    std::string root;
    std::string dir;
    std::string store;
    unsigned runs = 0;
    Place() {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path().string();
        std::string tmpl = base + "/karvo-fuzz-names-XXXXXX";
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr);
        root = fs::canonical(tmpl).string();
        store = root + "/names.db";
        ::setenv("KARVO_NAMES", store.c_str(), 1);
    }
    ~Place() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void fresh() {
        if (++runs % 256 == 0) {
            for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((store + suffix).c_str());
        }
        dir = root + "/d" + std::to_string(runs);
        fs::create_directories(dir);
    }
};

std::unique_ptr<host::DosFs> View(const Place& p) {
    return std::make_unique<host::DosFs>(host::DriveMap{{'C', p.root}}, p.dir);
}

std::string Resolved(host::DosNames& names, const std::string& dir, const std::string& name) {
    const host::DosNames::Found f = names.find(dir, name);
    return f.entry ? f.entry->hostName : "\n" + f.createAs;
}

std::string Reference(const host::DosTable& t, const std::string& name) {
    const host::DosEntry* e = host::FindDosEntry(t, name);
    if (e != nullptr) return e->hostName;
    if (host::IsDosName(host::DosUpper(name))) {
        auto r = t.reserved.find(host::DosUpper(name));
        if (r != t.reserved.end()) {
            for (const host::DosEntry& x : t.entries)
                if (x.hostName == r->second) return "\n";  // reserved for an entry that holds another name
            return "\n" + r->second;
        }
    }
    return "\n" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Place place;
    place.fresh();
    const std::string& dir = place.dir;
    std::unique_ptr<host::DosFs> view = View(place);
    std::vector<std::string> present;                        // host names, in order of making
    std::map<std::pair<std::string, std::string>, std::string> kept;  // (host, extension) -> DOS name
    std::map<std::string, std::string> owner;                // DOS name -> host name

    const auto check = [&](bool last) {
        host::DosNames& names = view->names();
        const host::DosTable table = names.table(dir);
        FUZZ_CHECK(table.entries.size() == present.size());
        std::set<std::string> seen;
        for (const host::DosEntry& e : table.entries) {
            FUZZ_CHECK(host::IsDosName(e.dosName));
            FUZZ_CHECK(seen.insert(e.dosName).second);
            const auto key = std::make_pair(e.hostName, host::DosExtensionFor(e.hostName, e.executable));
            // Only a name that is its holder's own host name, recorded by
            // no one, may pass to a twin that differs from it in case (and
            // its host name then takes another when it comes back).
            auto [k, newKey] = kept.emplace(key, e.dosName);
            if (k->second != e.dosName) {
                FUZZ_CHECK(k->second == e.hostName && e.hostName.find('~') == std::string::npos);
                k->second = e.dosName;
            }
            auto [o, newName] = owner.emplace(e.dosName, e.hostName);
            if (o->second != e.hostName) {
                FUZZ_CHECK(o->second == e.dosName && e.dosName.find('~') == std::string::npos);
                o->second = e.hostName;
            }
            // Found again: directly, through the listing's rule, and as the
            // view resolves it for every file operation.
            FUZZ_CHECK(Resolved(names, dir, e.dosName) == e.hostName);
            FUZZ_CHECK(host::FindDosEntry(table, e.dosName)->hostName == e.hostName);
            FUZZ_CHECK(names.dosNameOf(dir, e.hostName) == e.dosName);
            std::string path;
            struct stat st {};
            if (::stat((dir + "/" + e.hostName).c_str(), &st) == 0) {
                const std::optional<host::DosEntry> looked = view->lookup(e.dosName, path);
                FUZZ_CHECK(looked && looked->hostName == e.hostName && looked->dosName == e.dosName);
            }
            // Any other spelling resolves as the rule says.
            for (const std::string& probe : {e.hostName, host::DosUpper(e.hostName)})
                FUZZ_CHECK(Resolved(names, dir, probe) == Reference(table, probe));
        }
        for (const auto& [dos, host] : table.reserved) FUZZ_CHECK(Resolved(names, dir, dos) == Reference(table, dos));
        // The same names again, and for a new program.
        const host::DosTable again = names.table(dir);
        FUZZ_CHECK(again.entries.size() == table.entries.size());
        for (std::size_t i = 0; i < again.entries.size(); ++i)
            FUZZ_CHECK(again.entries[i].dosName == table.entries[i].dosName);
        if (!last) return;
        // A search by a fixed first character finds what the listing holds.
        for (const host::DosEntry& e : table.entries) {
            for (const std::string& pattern : {e.dosName.substr(0, 1) + "*.*", e.dosName.substr(0, 1) + "*",
                                               e.dosName, e.dosName.substr(0, 2) + "?*." + host::DosExtension(e.dosName)}) {
                std::vector<std::string> want, got;
                for (const host::DosEntry& t : table.entries)
                    if (host::DosPattern(pattern).matches(t.dosName)) want.push_back(t.hostName);
                for (const host::DosEntry& m : names.matching(dir, pattern)) got.push_back(m.hostName);
                FUZZ_CHECK(got == want);
            }
        }
        const host::DosTable other = View(place)->names().table(dir);
        for (std::size_t i = 0; i < other.entries.size(); ++i)
            FUZZ_CHECK(other.entries[i].dosName == table.entries[i].dosName);
    };

    std::size_t at = 0;
    int steps = 0;
    while (at < size && steps++ < 24) {
        const std::uint8_t op = data[at++];
        switch (op % 4) {
        case 0: {
            if (at + 2 > size) break;
            const std::uint8_t flags = data[at++];
            std::size_t length = data[at++] % 24 + 1;
            if (length > size - at) length = size - at;
            std::string name(reinterpret_cast<const char*>(data + at), length);
            at += length;
            for (char& c : name)
                if (c == '/' || c == '\0') c = '_';
            if (flags & 8) name.resize(255, 'x');
            if (name.empty() || name == "." || name == ".." || fs::exists(fs::symlink_status(dir + "/" + name)))
                break;
            const std::string path = dir + "/" + name;
            std::error_code ec;
            if ((flags & 4) && !present.empty()) {
                fs::create_symlink(present.back(), path, ec);
            } else if (flags & 2) {
                fs::create_directory(path, ec);
            } else {
                testing_support::WriteText(path, "");
                ::chmod(path.c_str(), (flags & 1) ? 0755 : 0644);
            }
            if (!ec) present.push_back(name);
            break;
        }
        case 1:
            if (at < size && !present.empty()) {
                const std::size_t i = data[at++] % present.size();
                std::error_code ec;
                fs::remove_all(dir + "/" + present[i], ec);
                present.erase(present.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        case 2:
            view = View(place);
            break;
        case 3:
            if (at < size && !present.empty()) {
                const std::string path = dir + "/" + present[data[at++] % present.size()];
                struct stat st {};
                if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), (st.st_mode ^ 0111) & 07777);
            }
            break;
        }
        check(false);
    }
    check(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

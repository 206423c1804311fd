// The name store's index file, and the version of the store's file.
#include "namestoreindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <sodium.h>

#include "host/dosnames.h"
#include "host/fd.h"

namespace host {
namespace {

constexpr char kMagic[8] = {'K', 'A', 'R', 'V', 'O', 'N', 'I', 'X'};
constexpr std::uint16_t kVersion = 2;
constexpr std::size_t kHeaderSize = 8 + 2 + 2 + 8 + 8 + 8 + 8 + 4 + 4 + 8;
// The digest is the header's last field.
constexpr std::size_t kDigested = kHeaderSize - 8;
constexpr std::uint32_t kManyRows = 0xFFFFFFFFu;
// An index larger than this is no index this program wrote.
constexpr std::size_t kMostBytes = 16u << 20;

// The database's header: its first 100 bytes.
constexpr std::size_t kDbHeaderSize = 100;
constexpr char kDbMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

std::uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// BLAKE2b (libsodium, as the menu's record) over the header's digested
// part and the rows, its first 8 bytes: the index is guarded against
// damage, not against a writer, who could change the store itself.
std::uint64_t Digest(const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body, std::size_t bodySize) {
    // BLAKE2b works on the portable code even where the start fails.
    static const bool ready = sodium_init() >= 0;
    static_cast<void>(ready);
    crypto_generichash_state state;
    unsigned char out[crypto_generichash_BYTES_MIN];
    crypto_generichash_init(&state, nullptr, 0, sizeof out);
    crypto_generichash_update(&state, head, headSize);
    crypto_generichash_update(&state, body, bodySize);
    crypto_generichash_final(&state, out, sizeof out);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | out[i];
    return value;
}

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void u8(std::uint64_t v) { bytes.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void le(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) u8(v >> (8 * i));
    }
    void text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
};

class Reader {
public:
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    bool le(std::uint64_t& v, int size) {
        if (n_ - at_ < static_cast<std::size_t>(size)) return false;
        v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(p_[at_ + i]) << (8 * i);
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool text(std::string& s, std::size_t length) {
        if (n_ - at_ < length) return false;
        s.assign(reinterpret_cast<const char*>(p_ + at_), length);
        at_ += length;
        return true;
    }
    bool done() const { return at_ == n_; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// A descriptor of the file that path leads to now (st is its status),
// kept open for the rest of the process. The database locks the file with
// record locks, which belong to the process and all go when any
// descriptor of the file is closed: one opened to read the header and
// closed again would take the locks of a transaction that runs meanwhile.
// So none is closed; one file replaced by another (a store deleted and
// made again) leaves its descriptor behind, a few in a run at most.
int KeptDescriptor(const std::string& path, const struct stat& st) {
    struct Kept {
        dev_t dev;
        ino_t ino;
        int fd;
    };
    static std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.dev == st.st_dev && k.ino == st.st_ino) return k.fd;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    // Kept as the file it opened, which may be another one by now.
    struct stat opened {};
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    kept.push_back(Kept{same ? st.st_dev : opened.st_dev, same ? st.st_ino : opened.st_ino, fd});
    return same ? fd : -1;
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

bool SaneStoredName(const StoredName& r) {
    return !r.host.empty() && r.host.size() <= 0xFFFF && r.host.find('/') == std::string::npos &&
           r.host.find('\0') == std::string::npos && r.host != "." && r.host != ".." && IsDosName(r.dos);
}

StoreLook LookAtStore(const std::string& path) {
    StoreLook look;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        look.missing = errno == ENOENT;
        return look;
    }
    if (!S_ISREG(st.st_mode)) return look;
    const int fd = KeptDescriptor(path, st);
    unsigned char header[kDbHeaderSize];
    if (fd < 0 || ::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return look;
    // The rollback journal's mode (1 to write and to read), a change
    // counter that the version number was stored for (offsets 24 and 92),
    // and no journal: a transaction is not half written.
    if (std::memcmp(header, kDbMagic, sizeof kDbMagic) != 0 || header[18] != 1 || header[19] != 1) return look;
    const std::uint32_t counter = BigEndian32(header + 24);
    if (counter != BigEndian32(header + 92)) return look;
    for (const char* beside : {"-journal", "-wal"}) {
        struct stat other {};
        if (::lstat((path + beside).c_str(), &other) == 0 || errno != ENOENT) return look;
    }
    look.version = StoreVersion{st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), counter};
    look.owner = st.st_uid;
    return look;
}

std::string StoreIndexPath(const std::string& storePath) { return storePath + ".index"; }

std::optional<StoreIndex> ReadStoreIndex(const std::string& path, uid_t owner) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner || (st.st_mode & 022) != 0 ||
        st.st_size < static_cast<off_t>(kHeaderSize) || static_cast<std::size_t>(st.st_size) > kMostBytes)
        return std::nullopt;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader head(data.data() + sizeof kMagic, kHeaderSize - sizeof kMagic);
    std::uint64_t version = 0, reserved = 0, dev = 0, ino = 0, written = 0, changed = 0, counter = 0, dirs = 0,
                  digest = 0;
    if (!head.le(version, 2) || !head.le(reserved, 2) || !head.le(dev, 8) || !head.le(ino, 8) ||
        !head.le(written, 8) || !head.le(changed, 8) || !head.le(counter, 4) || !head.le(dirs, 4) ||
        !head.le(digest, 8) || version != kVersion)
        return std::nullopt;
    const std::uint8_t* body = data.data() + kHeaderSize;
    const std::size_t bodySize = data.size() - kHeaderSize;
    if (Digest(data.data(), kDigested, body, bodySize) != digest) return std::nullopt;
    StoreIndex index;
    index.version = StoreVersion{static_cast<dev_t>(dev), static_cast<ino_t>(ino), static_cast<std::int64_t>(written),
                                 static_cast<std::int64_t>(changed), static_cast<std::uint32_t>(counter)};
    Reader r(body, bodySize);
    for (std::uint64_t d = 0; d < dirs; ++d) {
        std::uint64_t length = 0, count = 0;
        std::string dir;
        if (!r.le(length, 4) || !r.text(dir, length) || !r.le(count, 4) || dir.empty() || dir[0] != '/')
            return std::nullopt;
        std::optional<std::vector<StoredName>>& rows = index.dirs[dir];
        if (count == kManyRows) continue;
        if (count > StoreIndex::kMostRowsPerDir) return std::nullopt;
        rows.emplace();
        for (std::uint64_t i = 0; i < count; ++i) {
            StoredName row;
            std::uint64_t hostLength = 0, dosLength = 0;
            if (!r.le(hostLength, 2) || !r.text(row.host, hostLength) || !r.le(dosLength, 1) ||
                !r.text(row.dos, dosLength) || !SaneStoredName(row))
                return std::nullopt;
            rows->push_back(std::move(row));
        }
    }
    if (!r.done()) return std::nullopt;
    return index;
}

bool WriteStoreIndex(const std::string& path, const StoreIndex& index) {
    Writer body;
    for (const auto& [dir, rows] : index.dirs) {
        body.le(dir.size(), 4);
        body.text(dir);
        if (!rows) {
            body.le(kManyRows, 4);
            continue;
        }
        body.le(rows->size(), 4);
        for (const StoredName& row : *rows) {
            body.le(row.host.size(), 2);
            body.text(row.host);
            body.le(row.dos.size(), 1);
            body.text(row.dos);
        }
    }
    Writer all;
    all.bytes.assign(kMagic, kMagic + sizeof kMagic);
    all.le(kVersion, 2);
    all.le(0, 2);
    all.le(static_cast<std::uint64_t>(index.version.dev), 8);
    all.le(static_cast<std::uint64_t>(index.version.ino), 8);
    all.le(static_cast<std::uint64_t>(index.version.written), 8);
    all.le(static_cast<std::uint64_t>(index.version.changed), 8);
    all.le(index.version.counter, 4);
    all.le(index.dirs.size(), 4);
    all.le(Digest(all.bytes.data(), all.bytes.size(), body.bytes.data(), body.bytes.size()), 8);
    all.bytes.insert(all.bytes.end(), body.bytes.begin(), body.bytes.end());

    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temp.c_str());  // one a killed run of this process number left
    const Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return false;
    if (WriteAll(fd.get(), reinterpret_cast<const char*>(all.bytes.data()), all.bytes.size()) != 0 ||
        ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace host

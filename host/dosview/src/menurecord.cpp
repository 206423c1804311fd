// The record file's bytes, and finding an entry in a record.
#include "host/menurecord.h"

#include <sodium.h>

#include <algorithm>

#include "host/dosnames.h"

namespace host {
namespace {

constexpr char kMagic[8] = {'K', 'A', 'R', 'V', 'O', 'R', 'E', 'C'};
constexpr std::size_t kDigestSize = 16;
// 32 bytes: magic at 0, version at 8, reserved at 10, body length at 12, digest at 16, body from
// 32. ParseMenuRecord reads by these offsets, so a change here must be made there too.
constexpr std::size_t kHeaderSize = 8 + 2 + 2 + 4 + kDigestSize;

using Bytes = std::vector<std::uint8_t>;

void Digest(const std::uint8_t* body, std::size_t size, std::uint8_t out[kDigestSize]) {
    // Once per process; BLAKE2b works on the portable code even where the
    // start fails (it only picks faster code for the processor).
    static const bool ready = sodium_init() >= 0;
    static_cast<void>(ready);
    crypto_generichash(out, kDigestSize, body, size, nullptr, 0);
}

// Appends integers low byte first, whatever the processor's own order: u32(0x01020304) gives 04 03
// 02 01. Strings are their length, then their bytes, with no terminator.
class Writer {
public:
    Bytes bytes;
    void u8(std::size_t v) { bytes.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void u16(std::size_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::size_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void text8(const std::string& s) {
        u8(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void text16(const std::string& s) {
        u16(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Reads the body; any byte out of place makes ok false.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool ok = true;
    bool done() const { return pos_ == size_; }
    std::size_t u8() {
        if (pos_ + 1 > size_) return fail();
        return data_[pos_++];
    }
    std::size_t u16() {
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation. Bytes 34 12 (hex) give 0x1234.
        const std::size_t low = u8();
        return low | u8() << 8;
    }
    std::string text(std::size_t n) {
        if (!ok || pos_ + n > size_) {
            fail();
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string text8() { return text(u8()); }
    std::string text16() { return text(u16()); }
    // Moving to the end makes later byte reads fail as well, and the 0 returned ends loops that
    // take it as a count. It also makes done() true, so ok has to be asked first.
    std::size_t fail() {
        ok = false;
        pos_ = size_;
        return 0;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A recorded part is joined to its root as one path component. "..", or a name holding "/", would
// lead the joined path out of that root, and a NUL would cut it short in system calls.
bool SaneHostName(const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

bool SaneRoot(const std::string& r) { return !r.empty() && r[0] == '/' && r.find('\0') == std::string::npos; }

// Checks what RewriteRecordedLines relies on without asking again: that the line exists, the
// replaced span lies inside it, and kind, base, form and parts agree.
bool SanePath(const RecordedPath& p, const std::vector<std::string>& lines) {
    using K = RecordedPath::Kind;
    using B = RecordedPath::Base;
    using F = RecordedPath::Form;
    // The span may end exactly at the line's end: at 3 with length 4 fits a line of 7 characters,
    // but not one of 6.
    if (p.line >= lines.size() || p.at + p.length > lines[p.line].size()) return false;
    // The enums were cast from raw file bytes, so they can hold values that name no enumerator.
    if (p.kind != K::Directory && p.kind != K::Program) return false;
    if (p.base != B::Drive && p.base != B::Menu) return false;
    const bool dirForm = p.form == F::DriveLine || p.form == F::WithDrive || p.form == F::NoDrive;
    const bool programForm = p.form == F::Bare || p.form == F::Named || p.form == F::FullPath;
    if (p.kind == K::Directory ? !dirForm : !programForm) return false;
    if (p.form == F::DriveLine && p.line == 0) return false;
    if (p.drive < 'A' || p.drive > 'Z') return false;
    // A path under the menu directory stores no root; the directory is supplied when the path is
    // used.
    if (p.base == B::Drive ? !SaneRoot(p.root) : !p.root.empty()) return false;
    if (p.hostParts.size() != p.dosParts.size()) return false;
    // A program's last part is its own file name. A directory may have no parts: it is then the
    // root itself.
    if (p.kind == K::Program && p.hostParts.empty()) return false;
    for (std::size_t i = 0; i < p.hostParts.size(); ++i)
        if (!SaneHostName(p.hostParts[i]) || !IsDosName(p.dosParts[i])) return false;
    return true;
}

}  // namespace

// The body is built first because the header holds its length and digest. ParseMenuRecord reads
// the fields in this same order, so a change of layout needs both functions changed and a new
// kMenuRecordVersion.
Bytes MenuRecordBytes(const MenuRecord& record) {
    Writer body;
    body.u8(record.drives.size());
    for (const auto& [letter, root] : record.drives) {
        body.u8(static_cast<unsigned char>(letter));
        body.text16(root);
    }
    body.u16(record.entries.size());
    for (const RecordedEntry& e : record.entries) {
        body.u8(static_cast<std::size_t>(e.page));
        body.u8(static_cast<std::size_t>(e.slot));
        body.u8(e.lines.size());
        for (const std::string& line : e.lines) body.text16(line);
        body.u8(e.paths.size());
        for (const RecordedPath& p : e.paths) {
            body.u8(p.line);
            body.u16(p.at);
            body.u16(p.length);
            body.u8(static_cast<std::size_t>(p.kind));
            body.u8(static_cast<std::size_t>(p.base));
            body.u8(static_cast<std::size_t>(p.form));
            body.u8(static_cast<unsigned char>(p.drive));
            body.u8(p.link ? 1 : 0);
            body.text16(p.root);
            body.u8(p.hostParts.size());
            // The count written above serves both lists, so dosParts must be as long as hostParts.
            for (std::size_t i = 0; i < p.hostParts.size(); ++i) {
                body.text16(p.hostParts[i]);
                body.text8(p.dosParts[i]);
            }
        }
    }
    Writer out;
    out.bytes.insert(out.bytes.end(), kMagic, kMagic + sizeof kMagic);
    out.u16(kMenuRecordVersion);
    out.u16(0);
    out.u32(body.bytes.size());
    std::uint8_t digest[kDigestSize];
    Digest(body.bytes.data(), body.bytes.size(), digest);
    out.bytes.insert(out.bytes.end(), digest, digest + kDigestSize);
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    return out.bytes;
}

// Checks from the outside in: size, magic, version, reserved bytes, length, digest, and only then
// the fields of the body. The state is Good only when the body was read to its last byte.
RecordReading ParseMenuRecord(const Bytes& bytes, const std::string& file) {
    const std::string what = PathInLine(file);
    RecordReading r;
    const auto damaged = [&](const std::string& why) {
        // Drops whatever was read so far, so a damaged file never yields part of a record.
        r = RecordReading{};
        r.state = RecordReading::State::Damaged;
        r.problem = what + " is damaged (" + why + ")";
        return r;
    };
    if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin()))
        return damaged(bytes.size() < kHeaderSize ? "too short" : "not a KARVO record");
    const std::size_t version = bytes[8] | bytes[9] << 8;
    // Asked before the reserved bytes, length and digest, so a later version that uses those
    // differently is reported as Newer and not as Damaged.
    if (version > kMenuRecordVersion) {
        r.state = RecordReading::State::Newer;
        r.problem = what + " was written by a newer version of KARVO";
        return r;
    }
    if (version == 0) return damaged("version 0");
    if (bytes[10] != 0 || bytes[11] != 0) return damaged("its reserved bits are set");
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit
    // after << 24.
    const std::size_t length = static_cast<std::size_t>(bytes[12]) | static_cast<std::size_t>(bytes[13]) << 8 |
                               static_cast<std::size_t>(bytes[14]) << 16 | static_cast<std::size_t>(bytes[15]) << 24;
    // The size check above keeps this subtraction from wrapping. A file of 40 bytes has a body of
    // 8, so a stored length of 10 reads as truncated and one of 6 as too long.
    if (bytes.size() - kHeaderSize != length) return damaged(bytes.size() - kHeaderSize < length ? "truncated" : "too long");
    std::uint8_t digest[kDigestSize];
    Digest(bytes.data() + kHeaderSize, length, digest);
    // A match shows only that the bytes are those that were hashed; the values in the body are
    // still checked one by one below.
    if (!std::equal(digest, digest + kDigestSize, bytes.begin() + 16)) return damaged("its digest does not match");

    Reader in(bytes.data() + kHeaderSize, length);
    MenuRecord& m = r.record;
    const std::size_t drives = in.u8();
    for (std::size_t i = 0; i < drives && in.ok; ++i) {
        // A read past the end gives 0, which is no drive letter, so a body that ends here is
        // reported as a bad drive.
        const char letter = static_cast<char>(in.u8());
        std::string root = in.text16();
        // In order of their letters, as written.
        if (letter < 'A' || letter > 'Z' || !SaneRoot(root) || (!m.drives.empty() && letter <= m.drives.rbegin()->first))
            return damaged("a drive");
        m.drives[letter] = std::move(root);
    }
    const std::size_t entries = in.u16();
    for (std::size_t i = 0; i < entries && in.ok; ++i) {
        RecordedEntry e;
        e.page = static_cast<int>(in.u8());
        e.slot = static_cast<int>(in.u8());
        const std::size_t lines = in.u8();
        for (std::size_t k = 0; k < lines && in.ok; ++k) e.lines.push_back(in.text16());
        const std::size_t paths = in.u8();
        for (std::size_t k = 0; k < paths && in.ok; ++k) {
            RecordedPath p;
            p.line = in.u8();
            p.at = in.u16();
            p.length = in.u16();
            p.kind = static_cast<RecordedPath::Kind>(in.u8());
            p.base = static_cast<RecordedPath::Base>(in.u8());
            p.form = static_cast<RecordedPath::Form>(in.u8());
            p.drive = static_cast<char>(in.u8());
            const std::size_t link = in.u8();
            p.link = link == 1;
            p.root = in.text16();
            const std::size_t parts = in.u8();
            for (std::size_t n = 0; n < parts && in.ok; ++n) {
                p.hostParts.push_back(in.text16());
                p.dosParts.push_back(in.text8());
            }
            // ok is asked first, so that a body cut short is reported as truncated below and not
            // as a bad path made of zeros.
            if (in.ok && (link > 1 || !SanePath(p, e.lines))) return damaged("a recorded path");
            e.paths.push_back(std::move(p));
        }
        if (in.ok && (e.page > 19 || e.slot > 19)) return damaged("an entry's place");
        m.entries.push_back(std::move(e));
    }
    // Must come before done(), which is also true after a failed read.
    if (!in.ok) return damaged("truncated inside");
    if (!in.done()) return damaged("bytes after its entries");
    r.state = RecordReading::State::Good;
    return r;
}

// Looks first for the same lines at the same place, then for the same lines anywhere, so an entry
// moved from slot 3 to slot 5 still finds its record. The pointer returned points into entries and
// may not outlive a put.
const RecordedEntry* MenuRecord::find(int page, int slot, const std::vector<std::string>& lines,
                                      bool& ambiguous) const {
    ambiguous = false;
    for (const RecordedEntry& e : entries)
        if (e.page == page && e.slot == slot && e.lines == lines) return &e;
    const RecordedEntry* found = nullptr;
    for (const RecordedEntry& e : entries) {
        if (e.lines != lines) continue;
        // Copies of an entry with equal paths are interchangeable, so the first one serves. Copies
        // whose paths differ leave no way to choose, and the caller gets null with ambiguous set.
        if (found == nullptr) {
            found = &e;
        } else if (found->paths != e.paths) {
            ambiguous = true;
            return nullptr;
        }
    }
    return found;
}

// Replacing an entry at its own place leaves the order as it was; only a new place needs the sort,
// by page and then slot, so page 0 slot 19 comes before page 1 slot 0.
void MenuRecord::put(RecordedEntry entry) {
    for (RecordedEntry& e : entries) {
        if (e.page == entry.page && e.slot == entry.slot) {
            e = std::move(entry);
            return;
        }
    }
    entries.push_back(std::move(entry));
    std::sort(entries.begin(), entries.end(), [](const RecordedEntry& a, const RecordedEntry& b) {
        return a.page != b.page ? a.page < b.page : a.slot < b.slot;
    });
}

// Paths kept relative to the menu directory are left out, though they carry a drive letter too:
// their host path is found without a drive's root. Each letter is given once, in rising order.
std::vector<char> MenuRecord::drivesUsed() const {
    std::vector<char> used;
    for (const RecordedEntry& e : entries)
        for (const RecordedPath& p : e.paths)
            if (p.base == RecordedPath::Base::Drive && std::find(used.begin(), used.end(), p.drive) == used.end())
                used.push_back(p.drive);
    std::sort(used.begin(), used.end());
    return used;
}

}  // namespace host

// The layouts the fuzz targets read their inputs in, shared with the seed
// writer (make_seeds.cpp) so that seeds and targets always agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------- menu files --
// Byte 0 picks the page to load (1 + byte % 19). Then any number of files,
// each an id byte, a 16-bit little-endian length and that many bytes (cut
// at the end of the input). id % 21 names the file: 0 KARVO.CNF, 1..19
// KARVO_.1..KARVO_.19, 20 KARVO_.0. A later file of the same name wins.

struct MenuFile {
    std::string name;
    Bytes bytes;
};

struct MenuFilesInput {
    int page = 1;
    std::vector<MenuFile> files;
};

inline std::string MenuFileName(int id) {
    id %= 21;
    if (id == 0) return "KARVO.CNF";
    if (id == 20) return "KARVO_.0";
    return "KARVO_." + std::to_string(id);
}

inline MenuFilesInput ParseMenuFiles(const std::uint8_t* data, std::size_t size) {
    MenuFilesInput in;
    if (size == 0) return in;
    in.page = 1 + data[0] % 19;
    std::size_t at = 1;
    while (at + 3 <= size) {
        const int id = data[at];
        std::size_t length = static_cast<std::size_t>(data[at + 1] | (data[at + 2] << 8));
        at += 3;
        if (length > size - at) length = size - at;
        in.files.push_back({MenuFileName(id), Bytes(data + at, data + at + length)});
        at += length;
    }
    return in;
}

// The id for a file name of the menu directory, for the seed writer.
inline std::uint8_t MenuFileId(const std::string& name) {
    for (int id = 0; id <= 20; ++id)
        if (MenuFileName(id) == name) return static_cast<std::uint8_t>(id);
    return 0;
}

inline Bytes PackMenuFiles(const MenuFilesInput& in) {
    Bytes out{static_cast<std::uint8_t>(in.page - 1)};
    for (const MenuFile& f : in.files) {
        out.push_back(MenuFileId(f.name));
        out.push_back(static_cast<std::uint8_t>(f.bytes.size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>((f.bytes.size() >> 8) & 0xFF));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}

// ------------------------------------------------------ key decoder --
// Byte 0: bit 0 set for a terminal that is not UTF-8, bits 1-7 the escape
// timeout in milliseconds (0 to 127). Then steps, each a control byte and
// a chunk of up to 31 bytes: control & 31 is the chunk length (cut at the
// end of the input), control >> 5 what happens before the chunk arrives.

enum class Before : std::uint8_t {
    Nothing = 0,      // the chunk arrives at the same instant as the last
    OneMs = 1,        // 1 ms later
    JustEarly = 2,    // timeout - 1 ms after the last input
    Timeout = 3,      // exactly the timeout later
    LongPause = 4,    // a second later
    Flush = 5,        // a poll that settles what has timed out, then the chunk
    Reset = 6,        // the decoder is reset (a child had the terminal)
    HalfTimeout = 7,  // half the timeout after the last input
};

struct KeyStep {
    Before before = Before::Nothing;
    std::string chunk;
};

struct KeyInput {
    bool latin1 = false;
    int timeoutMs = 25;
    std::vector<KeyStep> steps;
};

inline KeyInput ParseKeys(const std::uint8_t* data, std::size_t size) {
    KeyInput in;
    if (size == 0) return in;
    in.latin1 = (data[0] & 1) != 0;
    in.timeoutMs = data[0] >> 1;
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        std::size_t length = control & 31u;
        if (length > size - at) length = size - at;
        in.steps.push_back({static_cast<Before>(control >> 5),
                            std::string(reinterpret_cast<const char*>(data + at), length)});
        at += length;
    }
    return in;
}

inline Bytes PackKeys(const KeyInput& in) {
    Bytes out{static_cast<std::uint8_t>((in.timeoutMs << 1) | (in.latin1 ? 1 : 0))};
    for (const KeyStep& s : in.steps) {
        // a longer chunk goes out as several that arrive together
        std::size_t at = 0;
        Before before = s.before;
        do {
            const std::size_t n = s.chunk.size() - at < 31 ? s.chunk.size() - at : 31;
            out.push_back(static_cast<std::uint8_t>((static_cast<unsigned>(before) << 5) | n));
            out.insert(out.end(), s.chunk.begin() + static_cast<std::ptrdiff_t>(at),
                       s.chunk.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
            before = Before::Nothing;
        } while (at < s.chunk.size());
    }
    return out;
}

}  // namespace fuzz

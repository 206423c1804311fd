/*
 * Reads a menu directory into one MenuFolder through the DOS view's current directory, and answers
 * questions about the result. ReadMenuFolder first gathers the raw bytes of the files present into
 * folder.files, then copies the fixed-size records out of them and fills in defaults for what is
 * missing, and last works out which pages are in use. The steps share that map: a name absent from
 * it means a file that is not on disk. Errors go to Problems, and a failed read gives no folder at
 * all, never a partial one.
 */
#include "menufolder.h"

#include "menufiles/colourpresets.h"
#include "menufiles/names.h"

namespace menutext {

namespace {

using menu::DefaultPageName;
using menu::kDirectoryFile;
using menu::kSettingsFile;
using menu::PageBatchName;
using menu::PageFileName;

constexpr std::size_t kMaxBatchBytes = 1 << 16;  // a longer file is no page batch of ours anyway

// A missing file counts as success and simply gets no entry in folder.files; false means only that
// a file that is there could not be read.
bool ReadIfPresent(host::DosFs& dos, const std::string& name, std::size_t maxBytes, MenuFolder& folder,
                   Problems& problems) {
    if (!dos.fileExists(name)) return true;
    Bytes data;
    // The limit is one byte past the expected size, so that a file that is too long is not taken
    // for one of exactly the right size by TakeRecord.
    const host::IoStatus status = dos.readFile(name, data, maxBytes + 1);
    if (!status) {
        problems.error({}, "cannot read " + name + ": " + status.error);
        return false;
    }
    folder.files[name] = std::move(data);
    return true;
}

// Copies a whole record out of the file's bytes; false (a damaged file)
// when the file is not exactly the record's size.
template <std::size_t N>
bool TakeRecord(const std::string& name, const Bytes& data, std::array<std::uint8_t, N>& bytes, Problems& problems) {
    if (data.size() != N) {
        problems.error({}, name + " is damaged: it holds " + std::to_string(data.size()) + " bytes, not " +
                               std::to_string(N));
        return false;
    }
    // The size test above is what keeps this copy within the array, since std::copy does not check
    // the destination.
    std::copy(data.begin(), data.end(), bytes.begin());
    return true;
}

}  // namespace

// Counting stops at the first blank name, so names in slots 1, 2 and 4 give 2. The limit is tested
// first, so no slot past kSlots is asked for its name.
int ApplicationCount(const menu::ApplicationBlock& block) {
    int count = 0;
    while (count < kSlots && !menu::IsBlank(block.name(count + 1))) ++count;
    return count;
}

namespace {

// A directory under a menu file's name, which no write could replace.
bool NoDirectoryNamedAsAMenuFile(host::DosFs& dos, Problems& problems) {
    host::FindResult found;
    bool ok = true;
    for (bool more = dos.findFirst("*.*", host::kAttrDirectory, found); more; more = dos.findNext(found)) {
        // A DOS search with the directory attribute returns ordinary files as well, so these are
        // passed over here.
        if ((found.attr & host::kAttrDirectory) == 0) continue;
        bool menuName = found.name == kSettingsFile || found.name == kDirectoryFile;
        for (int page = 1; page <= kPages; ++page)
            menuName = menuName || found.name == PageFileName(page) || found.name == PageBatchName(page);
        if (menuName) {
            problems.error({}, found.name + " in " + dos.currentDirectoryText() + " is a directory, not a menu file");
            // The search goes on after a hit, so that one run reports every such directory.
            ok = false;
        }
    }
    return ok;
}

}  // namespace

std::optional<MenuFolder> ReadMenuFolder(host::DosFs& dos, bool menuRequired, Problems& problems) {
    MenuFolder folder;
    folder.directoryText = dos.currentDirectoryText();
    folder.hostDir = dos.currentHostDirectory();
    folder.record = dos.readMenuRecord(folder.hostDir);
    if (folder.record.state == host::RecordReading::State::Good) dos.useMenuRecord(folder.record.record, folder.hostDir);
    // The && chain stops at the first failure, so no file is read once a directory has a menu
    // file's name.
    bool ok = NoDirectoryNamedAsAMenuFile(dos, problems) &&
              ReadIfPresent(dos, kSettingsFile, menu::SettingsRecord::kSize, folder, problems) &&
              ReadIfPresent(dos, kDirectoryFile, menu::PageDirectory::kSize, folder, problems);
    for (int page = 1; ok && page <= kPages; ++page)
        ok = ReadIfPresent(dos, PageFileName(page), menu::ApplicationBlock::kSize, folder, problems) &&
             ReadIfPresent(dos, PageBatchName(page), kMaxBatchBytes, folder, problems);
    if (!ok) return std::nullopt;

    const auto settings = folder.files.find(kSettingsFile);
    folder.hasSettings = settings != folder.files.end();
    if (!folder.hasSettings && menuRequired) {
        problems.error({}, folder.directoryText + " is not a menu directory: it holds no " + kSettingsFile);
        return std::nullopt;
    }
    if (folder.hasSettings) {
        // Plain assignment loses nothing, as ok is still true at this point.
        ok = TakeRecord(kSettingsFile, settings->second, folder.settings.bytes, problems);
    } else {
        // A new KARVO.CNF as the menu program writes it on a colour display.
        folder.settings = menu::SettingsRecord::Fresh();
        menu::SetColourScheme(folder.settings, menu::kSchemeByDisplay, false);
    }

    // Without KARVO_.0, the directory the menu program's first page starts:
    // zero bytes, the names blank, page 1 without a password.
    for (int page = 1; page <= kPages; ++page) folder.directory.setName(page, "");
    folder.directory.setPassword(1, "");
    if (const auto d = folder.files.find(kDirectoryFile); d != folder.files.end()) {
        folder.hasDirectory = true;
        // TakeRecord stands before ok, here and for the pages below, so it runs and reports its
        // own damage even when an earlier file was bad.
        ok = TakeRecord(kDirectoryFile, d->second, folder.directory.bytes, problems) && ok;
    }

    folder.pageCount = 0;
    // With names for pages 1 and 2, a blank name but a file for page 3, and neither for page 4,
    // pageCount becomes 3. A page after that gap is not reached, though its file stays in
    // folder.files.
    for (int page = 1; page <= kPages; ++page) {
        std::string name = menu::TrimRight(folder.directory.name(page));
        const auto file = folder.files.find(PageFileName(page));
        const bool present = file != folder.files.end();
        if (name.empty() && (present || page == 1)) name = DefaultPageName(page);
        if (name.empty()) break;
        folder.pageCount = page;
        folder.pageNames[static_cast<std::size_t>(page)] = name;
        menu::ApplicationBlock& block = folder.blocks[static_cast<std::size_t>(page)];
        folder.pageFilePresent[static_cast<std::size_t>(page)] = present;
        if (present)
            ok = TakeRecord(file->first, file->second, block.bytes, problems) && ok;
        else
            block = menu::ApplicationBlock::NewPage();
    }
    // Tested only after the loop, so that damaged files are reported together.
    if (!ok) return std::nullopt;
    return folder;
}

// Goes by pageCount, so a page file beyond the first gap does not make its page exist.
bool PageIsThere(const MenuFolder& folder, int page, Problems& problems) {
    if (page >= 1 && page <= folder.pageCount) return true;
    problems.error({}, "page " + std::to_string(page) + " does not exist: the menu has " +
                           std::to_string(folder.pageCount) + (folder.pageCount == 1 ? " page" : " pages"));
    return false;
}

}  // namespace menutext

// The records of the menu files read and written through the DOS view.
#include <algorithm>

#include "host/dosnames.h"
#include "menufiles/menufiles.h"

namespace menu {

// Moves fixed-size records between memory and DOS files, and fills in missing page names.
// ReadRecordBytes and WriteRecordBytes hand a failed status to Fail with the file's name, but a
// short file is no error: the count returned tells how much was copied, and the rest of the buffer
// stays untouched. ReadDirectory starts from a blank template, lays the directory file over it and
// lets GiveBackName repair one page or all of them, with PageFilePresent deciding which pages have
// a file.
std::size_t ReadRecordBytes(host::DosFs& dos, const std::string& name, std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint8_t> data;
    const host::IoStatus status = dos.readFile(name, data, size);
    if (!status) Fail("cannot read " + name + ": " + status.error);
    const std::size_t count = std::min(data.size(), size);
    std::copy_n(data.begin(), count, bytes);
    return count;
}

void WriteRecordBytes(host::DosFs& dos, const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    const std::vector<std::uint8_t> data(bytes, bytes + size);
    const host::IoStatus status = dos.writeAtStart(name, data, host::NewFileAccess::OwnerOnly);
    if (!status) Fail("cannot write " + name + ": " + status.error);
}

bool PageFilePresent(host::DosFs& dos, int page) {
    constexpr std::uint8_t kFiles = host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem | host::kAttrArchive;
    const std::string name = PageFileName(page);
    host::FindResult found;
    // The mask admits hidden, system and read-only files too; the entry found must also carry
    // exactly the name asked for.
    return dos.findFirst(name, kFiles, found) && found.name == name;
}

bool GiveBackName(host::DosFs& dos, PageDirectory& directory, int page) {
    // The blank test comes first, so a page that already has a name keeps it and costs no lookup.
    if (!IsBlank(directory.name(page)) || !PageFilePresent(dos, page)) return false;
    directory.setName(page, DefaultPageName(page));
    return true;
}

void ReadDirectory(host::DosFs& dos, PageDirectory& directory, int onlyPage) {
    // Without a directory file the template stands as it is: every name is blank, so each page
    // examined below can get its default name.
    directory = PageDirectory::Template();
    if (dos.fileExists(kDirectoryFile)) ReadRecord(dos, kDirectoryFile, directory.bytes);
    if (onlyPage != 0) {
        GiveBackName(dos, directory, onlyPage);
        return;
    }
    // One reading of the directory answers the lookups of every page.
    const host::DosNames::Hold reading(dos.names());
    for (int page = 1; page <= kPages; ++page) GiveBackName(dos, directory, page);
}

}  // namespace menu

// The menu files on the DOS view: the records read and written whole, the
// names a damaged KARVO_.0 lost given back, and the batch files. Every
// name is relative to the view's current directory, the menu directory.
// A file that cannot be read or written is a RuntimeFailure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "menufiles/failure.h"
#include "menufiles/names.h"
#include "menufiles/records.h"

namespace menu {

// ------------------------------------------------------------ records --

// Reads the first bytes of the file (size at most) over bytes and returns
// how many the file held; the rest of bytes stays as it was, so a record
// read over its Template reads a short file's missing fields as empty.
std::size_t ReadRecordBytes(host::DosFs& dos, const std::string& name, std::uint8_t* bytes, std::size_t size);
template <std::size_t N>
std::size_t ReadRecord(host::DosFs& dos, const std::string& name, std::array<std::uint8_t, N>& bytes) {
    return ReadRecordBytes(dos, name, bytes.data(), N);
}

// Writes the record at the start of the file. Every record holds password
// fields, so a new file is for its owner's eyes only.
void WriteRecordBytes(host::DosFs& dos, const std::string& name, const std::uint8_t* bytes, std::size_t size);
template <std::size_t N>
void WriteRecord(host::DosFs& dos, const std::string& name, const std::array<std::uint8_t, N>& bytes) {
    WriteRecordBytes(dos, name, bytes.data(), N);
}

// A page's file is in the menu directory: an entry holds the DOS name
// PageFileName gives. Each is looked up by its own name, which costs no
// listing of a menu directory that holds many other files.
bool PageFilePresent(host::DosFs& dos, int page);

// Gives a page whose file is on disk its DefaultPageName where the
// directory has no name for it; true when it did.
bool GiveBackName(host::DosFs& dos, PageDirectory& directory, int page);

// Reads KARVO_.0 over PageDirectory::Template(). A missing or short
// KARVO_.0 leaves the names it does not hold blank, and a damaged one may
// hold blank names; every page whose file is on disk then gets back a name
// (GiveBackName), so that it is not taken for a free page and its file
// created anew over its applications. With onlyPage, that page alone gets
// its name back.
void ReadDirectory(host::DosFs& dos, PageDirectory& directory, int onlyPage = 0);

// -------------------------------------------------------- batch files --

// The lines, each ended by CR LF.
std::vector<std::uint8_t> BatchBytes(const std::vector<std::string>& lines);

// The five lines of the PageBatch that starts the menu in directoryText
// ("C:\MENU") on page.
std::vector<std::string> PageBatchLines(const std::string& directoryText, int page);

// The lines of a command field: each "}"-terminated piece in order.
std::vector<std::string> CommandLines(const std::string& field);

// Replaces the batch file whole with the lines. karvogo.bat, rewritten at
// every start and launch, is not flushed to disk: losing its last form in
// a crash does no harm (the chain then runs an idle batch, or none) and a
// flush costs milliseconds each time.
void WriteBatch(host::DosFs& dos, const std::string& name, const std::vector<std::string>& lines);

}  // namespace menu

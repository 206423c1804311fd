// The name store: the DOS names handed out in each host directory, kept per
// user in a SQLite database shared by the three programs, so that a name
// once given stays with its entry and never passes to another.
//
// A row says: in directory dir (its canonical host path, as bytes) the
// entry with host name host holds, or once held, the DOS name dos. Rows are
// never removed, so the name of a vanished entry stays reserved for its
// host name and comes back when that name reappears. A host name that is
// its own DOS name (upper case 8.3, no "~") needs no row while it exists.
//
// The database is the file KARVO_NAMES names, else
// $XDG_STATE_HOME/karvo/names.db, else ~/.local/state/karvo/names.db. Most
// questions are answered by its index beside it (namestoreindex.h) while
// that is up to date: a directory with no rows or a few needs no database.
// The database is opened where the index cannot answer, and for every
// change, once per process. Where it cannot be opened, read or written,
// problem() holds one line that says so (and the callback given to
// onProblem hears it once); the store then answers as an empty one and
// keeps nothing, and names are built from the sorted directory alone. A
// store that is not there is made anew, and said so in the same way where
// names had been given before (its index or its own folder was there, or
// the menu in use has a record): the names it held are gone, and no alias
// given before is vouched for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct StoreIndex;
struct StoreVersion;

struct StoredName {
    std::string host;  // host name bytes
    std::string dos;   // DOS name, upper case 8.3
    bool operator==(const StoredName&) const = default;
};

// Rows in one buffer of bytes, each row's host name then its DOS name,
// and five bytes a row to find them: the hundred thousand rows of a large
// directory in a fraction of what as many StoredName records take. Rows
// are numbered in the order added.
class StoredRows {
public:
    StoredRows() = default;
    explicit StoredRows(const std::vector<StoredName>& rows) { add(rows); }
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::string_view host(std::size_t row) const {
        return std::string_view(bytes_).substr(starts_[row], end(row) - dosLengths_[row] - starts_[row]);
    }
    std::string_view dos(std::size_t row) const {
        return std::string_view(bytes_).substr(end(row) - dosLengths_[row], dosLengths_[row]);
    }
    void add(std::string_view host, std::string_view dos);
    void add(const std::vector<StoredName>& rows);
    // True when these are rows, in their order.
    bool sameAs(const std::vector<StoredName>& rows) const;

private:
    std::size_t end(std::size_t row) const { return row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size(); }
    std::string bytes_;
    std::vector<std::uint32_t> starts_;     // where each row's host name starts
    std::vector<std::uint8_t> dosLengths_;  // a DOS name has at most 12 characters
};

class NameStore {
public:
    // The database named by the environment.
    NameStore();
    // The database in file path; an empty path keeps nothing and reports
    // nothing (names from the sorted directory, on purpose).
    explicit NameStore(std::string path);
    ~NameStore();
    NameStore(const NameStore&) = delete;
    NameStore& operator=(const NameStore&) = delete;

    // Every row of a directory, by host name, then DOS name.
    std::vector<StoredName> rows(const std::string& dir);
    // The same in one buffer.
    StoredRows storedRows(const std::string& dir);
    // The same where the directory has at most most rows; nothing where it
    // has more.
    std::optional<std::vector<StoredName>> rowsIfFew(const std::string& dir, std::size_t most);
    // The host name holding or having held dos in dir.
    std::optional<std::string> holderOf(const std::string& dir, const std::string& dos);
    // The DOS names a host name holds or held in dir, in byte order.
    std::vector<std::string> namesOf(const std::string& dir, const std::string& host);

    // One assignment: inside a write transaction, fn gets the directory's
    // rows as they are now and returns the rows to add (none of whose DOS
    // names it holds yet). False when the store could not take them; fn
    // has then been called with what could be read (perhaps nothing).
    using Assigner = std::function<std::vector<StoredName>(const std::vector<StoredName>& current)>;
    bool assign(const std::string& dir, const Assigner& fn);

    // True when rows can be read (the database is open, or opens now).
    bool readable();
    // True when names given now are kept (the database is open for writing).
    bool keeping();
    const std::string& problem() const { return problem_; }
    // The next question looks again at the version of the store: an
    // answer is one question or a few asked together (a command's
    // candidates), and the index answers while the store has the version
    // it was made for.
    void lookAgain() { checked_ = false; }
    // The menu in use has a record, so DOS names were given: a store that
    // is not there has lost them, which is said.
    void namesWereGiven();
    // True once the database has been opened in this process.
    bool databaseOpened() const { return opened_; }
    void onProblem(std::function<void(const std::string&)> callback);
    // The file in use (empty when the store keeps nothing).
    const std::string& path() const { return path_; }

private:
    struct Db;
    class Statement;
    bool open();
    bool knowPath();
    // The rows of dir from the index, where it is up to date and keeps
    // them (none for a directory it does not name); null where the
    // database must answer.
    const std::vector<StoredName>* indexed(const std::string& dir);
    bool indexCurrent();
    void rebuildIndex();
    void updateIndex(const std::string& dir, const std::optional<StoreVersion>& before);
    void sayIfLost();
    Statement* query(std::unique_ptr<Statement> Db::*slot, const char* sql);
    bool readRows(const std::string& dir, const std::function<void(StoredName&&)>& take, std::size_t most = 0,
                  std::size_t* read = nullptr);
    void fail(const std::string& line, bool closeDb);
    void say(const std::string& line);

    std::string path_;
    bool fromEnvironment_ = false;
    bool pathKnown_ = false;
    std::string pathError_;
    bool ownFolder_ = false;  // the default place, whose folder is the store's own
    bool tried_ = false;
    bool writable_ = false;
    bool opened_ = false;
    bool checked_ = false;    // the index's version looked at for this answer
    bool current_ = false;
    std::unique_ptr<StoreIndex> index_;
    bool namesGiven_ = false;
    bool madeUnsaid_ = false;  // made anew, not yet said
    std::string problem_;
    std::function<void(const std::string&)> callback_;
    std::unique_ptr<Db> db_;
};

// Where the environment puts the database ("" and error set when it names
// no place: no HOME and no XDG_STATE_HOME).
std::string NameStorePathFromEnvironment(std::string& error);

}  // namespace host

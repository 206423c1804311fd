// The name store in SQLite.
#include "host/namestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/dosnames.h"
#include "namestoreindex.h"

namespace host {
namespace {

constexpr int kSchemaVersion = 1;
// How long a program waits for another that is writing the store. A
// writer holds it for one directory's assignment, a few milliseconds.
constexpr int kBusyTimeoutMs = 2000;

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS dirs(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS names(dir INTEGER NOT NULL, dos BLOB NOT NULL, host BLOB NOT NULL,"
    " PRIMARY KEY(dir, dos)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS names_host ON names(dir, host);";

const char kRowsSql[] =
    "SELECT n.host, n.dos FROM dirs d JOIN names n ON n.dir = d.id WHERE d.path = ?1 ORDER BY n.host, n.dos";
const char kFewRowsSql[] =
    "SELECT n.host, n.dos FROM dirs d JOIN names n ON n.dir = d.id WHERE d.path = ?1 ORDER BY n.host, n.dos"
    " LIMIT ?2";
const char kHolderSql[] = "SELECT n.host FROM dirs d JOIN names n ON n.dir = d.id WHERE d.path = ?1 AND n.dos = ?2";
const char kNamesOfSql[] =
    "SELECT n.dos FROM dirs d JOIN names n ON n.dir = d.id WHERE d.path = ?1 AND n.host = ?2 ORDER BY n.dos";
const char kDirInsertSql[] = "INSERT OR IGNORE INTO dirs(path) VALUES(?1)";
const char kDirIdSql[] = "SELECT id FROM dirs WHERE path = ?1";
const char kNameInsertSql[] = "INSERT INTO names(dir, dos, host) VALUES(?1, ?2, ?3)";
const char kDirsSql[] = "SELECT id, path FROM dirs";
const char kDirRowsSql[] = "SELECT host, dos FROM names WHERE dir = ?1 ORDER BY host, dos LIMIT ?2";
// An index of more directories than this is not made: the database answers.
constexpr std::size_t kMostIndexedDirs = 4096;

// Makes dir and the folders above it that are missing; "" when they are
// all there, else the one line that says which could not be made and why.
std::string MakeDirectories(const std::string& dir) {
    std::string sofar;
    std::size_t i = 0;
    while (i < dir.size()) {
        std::size_t j = dir.find('/', i + 1);
        if (j == std::string::npos) j = dir.size();
        sofar = dir.substr(0, j);
        i = j;
        if (sofar.empty()) continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make the folder " + sofar + ": " + std::strerror(errno);
    }
    return "";
}

// A row as read back; a damaged database may hold anything.
bool SaneRow(const StoredName& r) { return SaneStoredName(r); }

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// What a first look at the store's file found.
struct StoreFile {
    bool writable = true;
    bool folderMade = false;  // its folder was not there
    bool logged = false;  // in write-ahead logging, which earlier versions made
    dev_t dev = 0;
    ino_t ino = 0;
};

// Opens the store's file: made here so that it is the user's alone (its
// folders the first time only), or opened for reading where it cannot be
// written; O_NONBLOCK so that a FIFO in its place cannot hold the program
// up. -1, with the reason in error, when it cannot be opened: a folder
// that cannot be made is the reason then, not the file missing from it (a
// read-only home).
int OpenStoreFile(const std::string& path, bool& writable, bool& folderMade, std::string& error) {
    constexpr int kOpenFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    writable = true;
    folderMade = false;
    int fd = ::open(path.c_str(), kOpenFlags, 0600);
    const std::size_t slash = path.rfind('/');
    if (fd < 0 && errno == ENOENT && slash != std::string::npos && slash > 0) {
        folderMade = true;
        error = MakeDirectories(path.substr(0, slash));
        if (!error.empty()) return -1;
        fd = ::open(path.c_str(), kOpenFlags, 0600);
    }
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

// The store's file when it can be opened and is a regular file; nothing,
// with the reason in error, otherwise.
std::optional<StoreFile> LookAtStoreFile(const std::string& path, std::string& error) {
    StoreFile file;
    const int fd = OpenStoreFile(path, file.writable, file.folderMade, error);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Bytes 18 and 19 of the header are 2 in a database in write-ahead
    // logging.
    unsigned char header[20] = {};
    file.logged = regular && ::pread(fd, header, sizeof header, 0) == sizeof header && header[18] == 2;
    ::close(fd);
    if (!regular) {
        error = "not a regular file";
        return std::nullopt;
    }
    file.dev = st.st_dev;
    file.ino = st.st_ino;
    return file;
}

// The schema version the store holds, 0 for a new one; -1 when it cannot
// be read.
int SchemaVersion(sqlite3* db) {
    sqlite3_stmt* v = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &v, nullptr) == SQLITE_OK && sqlite3_step(v) == SQLITE_ROW)
        version = sqlite3_column_int(v, 0);
    sqlite3_finalize(v);
    return version;
}

// The rollback journal: each program reads the store for a few lookups
// and ends, and a first read in write-ahead logging (its shared index set
// up, the log read back) costs a start three times what it costs here;
// writes are rare and short, and a program that meets one waits for it. A
// store still in write-ahead logging changes over when no other program
// has it open, without waiting for one that has.
void LeaveWriteAheadLogging(sqlite3* db) {
    sqlite3_busy_timeout(db, 0);
    Exec(db, "PRAGMA journal_mode=DELETE");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

// The schema of a new store, made in one transaction; "" or the reason.
std::string MakeSchema(sqlite3* db) {
    const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (Exec(db, "BEGIN IMMEDIATE") && Exec(db, kSchema) && Exec(db, version.c_str()) && Exec(db, "COMMIT"))
        return "";
    const std::string reason = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    return reason;
}

// Makes an open store ready: its schema read, and made by whichever program
// comes first (made says so); one in write-ahead logging changed to the
// rollback journal. "" or the reason it cannot be used.
std::string PrepareSchema(sqlite3* db, bool writable, bool logged, bool& made) {
    made = false;
    const int version = SchemaVersion(db);
    if (version < 0) return sqlite3_errmsg(db);
    if (version > kSchemaVersion) return "made by a newer version of the programs";
    if (logged && writable) LeaveWriteAheadLogging(db);
    if (version != 0) return "";
    if (!writable) return "cannot be written";
    std::string error = MakeSchema(db);
    made = error.empty();
    return error;
}

}  // namespace

class NameStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int error() const { return rc_; }
    sqlite3_stmt* get() { return stmt_; }
    // Binds the texts as blobs (host names are bytes) from ?1 on.
    void bind(std::initializer_list<const std::string*> values) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        int i = 1;
        for (const std::string* v : values)
            sqlite3_bind_blob(stmt_, i++, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    }
    std::string column(int i) {
        const void* p = sqlite3_column_blob(stmt_, i);
        const int n = sqlite3_column_bytes(stmt_, i);
        return p == nullptr ? std::string() : std::string(static_cast<const char*>(p), static_cast<std::size_t>(n));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

struct NameStore::Db {
    sqlite3* db = nullptr;
    dev_t dev = 0;
    ino_t ino = 0;
    std::unique_ptr<Statement> rows, fewRows, holder, namesOf, dirInsert, dirId, nameInsert;
    ~Db() {
        rows.reset();
        fewRows.reset();
        holder.reset();
        namesOf.reset();
        dirInsert.reset();
        dirId.reset();
        nameInsert.reset();
        if (db != nullptr) sqlite3_close(db);
    }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool readyToWrite();
    std::string message() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }
};

std::string NameStorePathFromEnvironment(std::string& error) {
    error.clear();
    if (const char* p = std::getenv("KARVO_NAMES"); p != nullptr && *p != '\0') return p;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x != nullptr && x[0] == '/')
        return std::string(x) + "/karvo/names.db";
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/')
        return std::string(h) + "/.local/state/karvo/names.db";
    error = "no place for the name store (neither KARVO_NAMES, XDG_STATE_HOME nor HOME is set)";
    return std::string();
}

NameStore::NameStore() : fromEnvironment_(true) {}
NameStore::NameStore(std::string path) : path_(std::move(path)) {}
NameStore::~NameStore() = default;

void NameStore::onProblem(std::function<void(const std::string&)> callback) {
    callback_ = std::move(callback);
    if (!problem_.empty() && callback_) callback_(problem_);
}

void NameStore::fail(const std::string& line, bool closeDb) {
    // A store another program keeps locked is waited for once; after that
    // each try is a single look, so no later step waits for it again.
    if (db_ && db_->db != nullptr) sqlite3_busy_timeout(db_->db, 0);
    if (closeDb) {
        db_.reset();
        writable_ = false;
    }
    say(line + "; DOS names are not kept");
}

void NameStore::say(const std::string& line) {
    if (!problem_.empty()) return;  // one line is enough
    problem_ = line;
    if (callback_) callback_(problem_);
}

bool NameStore::readable() {
    if (tried_) return db_ != nullptr;
    return indexCurrent() || open();
}

bool NameStore::keeping() {
    if (tried_) return db_ != nullptr && writable_;
    // The index tells what the store holds, not whether this program may
    // add to it (a store made read-only since, another user's): a file it
    // cannot write is opened, which says so.
    if (indexCurrent() && ::access(path_.c_str(), W_OK) == 0) return true;
    return open() && writable_;
}

// What writing needs, made at the first write: most runs only read.
bool NameStore::Db::readyToWrite() {
    if (nameInsert) return nameInsert->ok() && dirInsert->ok() && dirId->ok();
    exec("PRAGMA synchronous=FULL");
    dirInsert = std::make_unique<Statement>(db, kDirInsertSql);
    dirId = std::make_unique<Statement>(db, kDirIdSql);
    nameInsert = std::make_unique<Statement>(db, kNameInsertSql);
    return nameInsert->ok() && dirInsert->ok() && dirId->ok();
}

// Where the store is, once; false where the environment names no place
// (open says so) or the store keeps nothing on purpose.
bool NameStore::knowPath() {
    if (!pathKnown_) {
        pathKnown_ = true;
        if (fromEnvironment_) {
            path_ = NameStorePathFromEnvironment(pathError_);
            const char* named = std::getenv("KARVO_NAMES");
            ownFolder_ = named == nullptr || *named == '\0';
        }
    }
    return !path_.empty();
}

void NameStore::namesWereGiven() {
    namesGiven_ = true;
    sayIfLost();
}

void NameStore::sayIfLost() {
    if (!madeUnsaid_ || !namesGiven_) return;
    madeUnsaid_ = false;
    say("name store " + path_ + " was not there and is made anew; DOS names given before are not known");
}

bool NameStore::indexCurrent() {
    if (checked_) return current_;
    checked_ = true;
    current_ = false;
    // A database that failed is not answered for by its index either.
    if ((tried_ && !db_) || !knowPath()) return false;
    const StoreLook look = LookAtStore(path_);
    if (!look.version) return false;
    if (!index_ || index_->version != *look.version) {
        std::optional<StoreIndex> read = ReadStoreIndex(StoreIndexPath(path_), look.owner);
        if (!read || read->version != *look.version) {
            index_.reset();
            return false;
        }
        index_ = std::make_unique<StoreIndex>(std::move(*read));
    }
    current_ = true;
    return true;
}

const std::vector<StoredName>* NameStore::indexed(const std::string& dir) {
    static const std::vector<StoredName> kNone;
    if (!indexCurrent()) return nullptr;
    const auto it = index_->dirs.find(dir);
    if (it == index_->dirs.end()) return &kNone;
    return it->second ? &*it->second : nullptr;
}

// The index made from the database, in one reading of it (the store's
// version read while the reading holds it), and written beside it.
void NameStore::rebuildIndex() {
    index_.reset();
    checked_ = true;
    current_ = false;
    if (!db_ || !writable_) return;
    Statement dirs(db_->db, kDirsSql);
    Statement rows(db_->db, kDirRowsSql);
    if (!dirs.ok() || !rows.ok() || !db_->exec("BEGIN")) return;
    auto index = std::make_unique<StoreIndex>();
    std::vector<std::pair<sqlite3_int64, std::string>> ids;
    bool sound = true;
    int rc;
    while ((rc = sqlite3_step(dirs.get())) == SQLITE_ROW && ids.size() <= kMostIndexedDirs)
        ids.emplace_back(sqlite3_column_int64(dirs.get(), 0), dirs.column(1));
    sound = (rc == SQLITE_DONE || rc == SQLITE_ROW) && ids.size() <= kMostIndexedDirs;
    sqlite3_reset(dirs.get());
    const StoreLook look = sound ? LookAtStore(path_) : StoreLook{};
    sound = sound && look.version;
    std::size_t kept = 0;
    for (std::size_t i = 0; sound && i < ids.size(); ++i) {
        sqlite3_reset(rows.get());
        sqlite3_bind_int64(rows.get(), 1, ids[i].first);
        sqlite3_bind_int64(rows.get(), 2, static_cast<sqlite3_int64>(StoreIndex::kMostRowsPerDir + 1));
        std::vector<StoredName> found;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            StoredName r{rows.column(0), rows.column(1)};
            if (SaneRow(r)) found.push_back(std::move(r));
        }
        sound = rc == SQLITE_DONE;
        if (ids[i].second.empty() || ids[i].second[0] != '/') continue;
        std::optional<std::vector<StoredName>>& slot = index->dirs[ids[i].second];
        if (found.size() > StoreIndex::kMostRowsPerDir || kept + found.size() > StoreIndex::kMostRows) continue;
        kept += found.size();
        slot = std::move(found);
    }
    sqlite3_reset(rows.get());
    db_->exec("COMMIT");
    if (!sound) return;
    index->version = *look.version;
    if (!WriteStoreIndex(StoreIndexPath(path_), *index)) return;
    index_ = std::move(index);
    current_ = true;
}

// After a transaction of this process changed dir's rows: the index, up to
// date for the store as it was before, takes dir's rows as they are now
// where the store's counter says that no other change came between;
// otherwise it is made anew.
void NameStore::updateIndex(const std::string& dir, const std::optional<StoreVersion>& before) {
    if (!db_) return;
    if (!index_ || !before || index_->version != *before) {
        rebuildIndex();
        return;
    }
    std::vector<StoredName> now;
    std::size_t read = 0;
    std::optional<StoreLook> look;
    if (db_->exec("BEGIN")) {
        if (readRows(dir, [&](StoredName&& r) { now.push_back(std::move(r)); }, StoreIndex::kMostRowsPerDir + 1, &read))
            look = LookAtStore(path_);
        if (db_) db_->exec("COMMIT");
    }
    if (!look || !look->version || look->version->dev != before->dev || look->version->ino != before->ino ||
        look->version->counter != before->counter + 1) {
        rebuildIndex();
        return;
    }
    std::size_t kept = 0;
    for (const auto& [d, rows] : index_->dirs)
        if (rows && d != dir) kept += rows->size();
    std::optional<std::vector<StoredName>>& slot = index_->dirs[dir];
    if (read > StoreIndex::kMostRowsPerDir || kept + now.size() > StoreIndex::kMostRows)
        slot.reset();
    else
        slot = std::move(now);
    index_->version = *look->version;
    checked_ = true;
    current_ = WriteStoreIndex(StoreIndexPath(path_), *index_);
    if (!current_) index_.reset();
}

bool NameStore::open() {
    if (db_) return true;
    if (tried_) return false;
    tried_ = true;
    if (!knowPath()) {
        if (fromEnvironment_) fail(pathError_, true);
        return false;  // else it keeps nothing, on purpose
    }
    const std::string what = "name store " + path_;

    // Names were given before where the store's index is there, or the
    // store's own folder (not one KARVO_NAMES names).
    struct stat indexSt {};
    const bool hadIndex = ::lstat(StoreIndexPath(path_).c_str(), &indexSt) == 0;
    std::string error;
    const std::optional<StoreFile> file = LookAtStoreFile(path_, error);
    if (!file) {
        fail(what + ": " + error, true);
        return false;
    }
    auto db = std::make_unique<Db>();
    db->dev = file->dev;
    db->ino = file->ino;
    const int flags = (file->writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db->db, flags, nullptr) != SQLITE_OK) {
        fail(what + ": " + db->message(), true);
        return false;
    }
    opened_ = true;
    sqlite3_busy_timeout(db->db, kBusyTimeoutMs);
    // A listing reads a directory's rows once, in order: a small page
    // cache serves it as well as the default of 2 MB.
    Exec(db->db, "PRAGMA cache_size=-128");
    sqlite3_extended_result_codes(db->db, 0);
    bool made = false;
    error = PrepareSchema(db->db, file->writable, file->logged, made);
    if (!error.empty()) {
        fail(what + ": " + error, true);
        return false;
    }
    // A store that was not there (deleted, HOME or XDG_STATE_HOME moved)
    // knows none of the names given before: said once, as any other
    // trouble with the store, where there were any. A new user's first
    // run has nothing to say.
    db_ = std::move(db);
    writable_ = file->writable;
    if (made) {
        madeUnsaid_ = true;
        if (hadIndex || (ownFolder_ && !file->folderMade)) namesGiven_ = true;
        sayIfLost();
    }
    if (!writable_) fail(what + ": cannot be written", false);
    checked_ = false;
    if (writable_ && !indexCurrent()) rebuildIndex();
    return true;
}

std::vector<StoredName> NameStore::rows(const std::string& dir) {
    if (const std::vector<StoredName>* known = indexed(dir)) return *known;
    std::vector<StoredName> out;
    if (open() && !readRows(dir, [&](StoredName&& r) { out.push_back(std::move(r)); })) out.clear();
    return out;
}

StoredRows NameStore::storedRows(const std::string& dir) {
    if (const std::vector<StoredName>* known = indexed(dir)) return StoredRows(*known);
    StoredRows out;
    if (open() && !readRows(dir, [&](StoredName&& r) { out.add(r.host, r.dos); })) out = StoredRows();
    return out;
}

std::optional<std::vector<StoredName>> NameStore::rowsIfFew(const std::string& dir, std::size_t most) {
    if (const std::vector<StoredName>* known = indexed(dir)) {
        if (known->size() > most) return std::nullopt;
        return *known;
    }
    std::vector<StoredName> out;
    std::size_t read = 0;
    if (!open()) return out;
    if (!readRows(dir, [&](StoredName&& r) { out.push_back(std::move(r)); }, most + 1, &read)) out.clear();
    else if (read > most) return std::nullopt;
    return out;
}

// A query of the open database, prepared at its first use (a run uses one
// or two of them); null when it cannot be, and the store is then closed.
NameStore::Statement* NameStore::query(std::unique_ptr<Statement> Db::*slot, const char* sql) {
    std::unique_ptr<Statement>& s = (*db_).*slot;
    if (!s) s = std::make_unique<Statement>(db_->db, sql);
    if (s->ok()) return s.get();
    fail("name store " + path_ + ": " + db_->message(), true);
    return nullptr;
}

// The rows of a directory, at most most of them where most is not 0; read
// counts them before the damaged ones are left out.
bool NameStore::readRows(const std::string& dir, const std::function<void(StoredName&&)>& take, std::size_t most,
                         std::size_t* read) {
    Statement* q = most != 0 ? query(&Db::fewRows, kFewRowsSql) : query(&Db::rows, kRowsSql);
    if (q == nullptr) return false;
    Statement& s = *q;
    s.bind({&dir});
    if (most != 0) sqlite3_bind_int64(s.get(), 2, static_cast<sqlite3_int64>(most));
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (read != nullptr) ++*read;
        StoredName r{s.column(0), s.column(1)};
        if (SaneRow(r)) take(std::move(r));
    }
    sqlite3_reset(s.get());
    if (rc == SQLITE_DONE) return true;
    fail("name store " + path_ + ": " + db_->message(), rc != SQLITE_BUSY && rc != SQLITE_LOCKED);
    return false;
}

std::optional<std::string> NameStore::holderOf(const std::string& dir, const std::string& dos) {
    if (const std::vector<StoredName>* known = indexed(dir)) {
        for (const StoredName& r : *known)
            if (r.dos == dos) return r.host;
        return std::nullopt;
    }
    Statement* q = open() ? query(&Db::holder, kHolderSql) : nullptr;
    if (q == nullptr) return std::nullopt;
    Statement& s = *q;
    s.bind({&dir, &dos});
    std::optional<std::string> host;
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        StoredName r{s.column(0), dos};
        if (SaneRow(r)) host = r.host;
    }
    sqlite3_reset(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("name store " + path_ + ": " + db_->message(), rc != SQLITE_BUSY && rc != SQLITE_LOCKED);
    return host;
}

std::vector<std::string> NameStore::namesOf(const std::string& dir, const std::string& host) {
    std::vector<std::string> out;
    if (const std::vector<StoredName>* known = indexed(dir)) {
        for (const StoredName& r : *known)
            if (r.host == host) out.push_back(r.dos);  // by DOS name, as the rows are
        return out;
    }
    Statement* q = open() ? query(&Db::namesOf, kNamesOfSql) : nullptr;
    if (q == nullptr) return out;
    Statement& s = *q;
    s.bind({&dir, &host});
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string dos = s.column(0);
        if (IsDosName(dos)) out.push_back(std::move(dos));
    }
    sqlite3_reset(s.get());
    if (rc != SQLITE_DONE) {
        fail("name store " + path_ + ": " + db_->message(), rc != SQLITE_BUSY && rc != SQLITE_LOCKED);
        out.clear();
    }
    return out;
}

bool NameStore::assign(const std::string& dir, const Assigner& fn) {
    if (!open() || !writable_) {
        fn(db_ ? rows(dir) : std::vector<StoredName>{});
        return false;
    }
    // A store deleted or replaced while the program runs: the rows go to
    // the file that is there now, where the other programs look.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || st.st_dev != db_->dev || st.st_ino != db_->ino) {
        db_.reset();
        tried_ = false;
        if (!open() || !writable_) {
            fn(db_ ? rows(dir) : std::vector<StoredName>{});
            return false;
        }
    }
    Db& db = *db_;
    const auto failed = [&](bool busy) {
        const std::string reason = db.message();
        db.exec("ROLLBACK");
        fail("name store " + path_ + ": " + reason, !busy);
        return false;
    };
    if (!db.readyToWrite()) {
        writable_ = false;
        fail("name store " + path_ + ": cannot be written: " + db.message(), false);
        fn(rows(dir));
        return false;
    }
    if (!db.exec("BEGIN IMMEDIATE")) {
        const int rc = sqlite3_errcode(db.db);
        const std::vector<StoredName> none;
        fn(none);
        return failed(rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    }
    std::vector<StoredName> current;
    if (!readRows(dir, [&](StoredName&& r) { current.push_back(std::move(r)); })) {
        current.clear();
        fn(current);
        if (db_) db_->exec("ROLLBACK");
        return false;
    }
    // The store's version before this change, read while the transaction
    // holds it, so that the index can follow the change.
    const StoreLook before = LookAtStore(path_);
    const std::vector<StoredName> added = fn(current);
    if (added.empty()) {
        db.exec("ROLLBACK");
        return true;
    }
    db.dirInsert->bind({&dir});
    if (sqlite3_step(db.dirInsert->get()) != SQLITE_DONE) return failed(false);
    sqlite3_reset(db.dirInsert->get());
    db.dirId->bind({&dir});
    if (sqlite3_step(db.dirId->get()) != SQLITE_ROW) return failed(false);
    const sqlite3_int64 id = sqlite3_column_int64(db.dirId->get(), 0);
    sqlite3_reset(db.dirId->get());
    // The names are bound where they are (they outlive each step), and
    // unbound before they go.
    sqlite3_stmt* insert = db.nameInsert->get();
    sqlite3_bind_int64(insert, 1, id);
    for (const StoredName& r : added) {
        sqlite3_reset(insert);
        sqlite3_bind_blob(insert, 2, r.dos.data(), static_cast<int>(r.dos.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, r.host.data(), static_cast<int>(r.host.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
            return failed(false);
        }
    }
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (!db.exec("COMMIT")) {
        const int rc = sqlite3_errcode(db.db);
        return failed(rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    }
    updateIndex(dir, before.version);
    return true;
}

}  // namespace host

// SQLite for the name store, loaded where the store first opens its
// database rather than by every start of the programs: most runs answer
// from the store's index (namestoreindex.h), and loading the library costs
// a start about a fifth of a millisecond (its symbols are bound when it is
// loaded). A build that links the library in takes its functions as they
// are.
#pragma once

#include <sqlite3.h>

#include <string>

namespace host {

// The functions the name store uses, by their names without "sqlite3_".
struct SqliteApi {
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close) close;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_errcode) errcode;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_clear_bindings) clear_bindings;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_bind_blob) bind_blob;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_column_blob) column_blob;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_column_int) column_int;
    decltype(&::sqlite3_column_int64) column_int64;
};

// The library's functions, loaded at the first call and kept for the
// process; null where it cannot be loaded, and SqliteProblem says why.
const SqliteApi* LoadSqlite();
const std::string& SqliteProblem();

}  // namespace host

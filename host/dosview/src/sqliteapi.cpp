// SQLite loaded at its first use, or linked in.
#include "sqliteapi.h"

#ifndef KARVO_SQLITE_SONAME
// A build that defines no KARVO_SQLITE_SONAME gets the linked form. With a soname defined, this
// macro stays unset, counts as 0 in the #if lines below, and the dlopen form is compiled.
#define KARVO_SQLITE_LINKED 1
#endif

#if !KARVO_SQLITE_LINKED
#include <dlfcn.h>
#endif

namespace host {
namespace {

#if KARVO_SQLITE_LINKED
// The initializers are positional, so their order must match the fields of SqliteApi. Several
// neighbours share one type (finalize, reset, clear_bindings and step), so swapping them would
// still compile and call the wrong function.
SqliteApi Linked() {
    return SqliteApi{
        &::sqlite3_open_v2,     &::sqlite3_close,          &::sqlite3_busy_timeout, &::sqlite3_extended_result_codes,
        &::sqlite3_exec,        &::sqlite3_errmsg,         &::sqlite3_errcode,      &::sqlite3_prepare_v2,
        &::sqlite3_finalize,    &::sqlite3_reset,          &::sqlite3_clear_bindings, &::sqlite3_step,
        &::sqlite3_bind_blob,   &::sqlite3_bind_int64,     &::sqlite3_column_blob,  &::sqlite3_column_bytes,
        &::sqlite3_column_int,  &::sqlite3_column_int64,
    };
}
#else
// Each function by its name; false where one is missing.
template <typename F>
bool Bind(void* library, const char* name, F& out) {
    void* f = ::dlsym(library, name);
    // F comes from the field passed in; nothing checks it against the library's real signature.
    out = reinterpret_cast<F>(f);
    return f != nullptr;
}

struct Loaded {
    SqliteApi api{};
    bool ok = false;
    std::string error;

    Loaded() {
        // Kept for the rest of the process: the store's connection uses it
        // until the end.
        void* library = ::dlopen(KARVO_SQLITE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            // dlerror may return null, which a std::string cannot be built from.
            error = why != nullptr ? why : "cannot load " KARVO_SQLITE_SONAME;
            return;
        }
        // The chain stops at the first missing name and leaves the later fields null, so api is
        // usable only when ok is true.
        ok = Bind(library, "sqlite3_open_v2", api.open_v2) && Bind(library, "sqlite3_close", api.close) &&
             Bind(library, "sqlite3_busy_timeout", api.busy_timeout) &&
             Bind(library, "sqlite3_extended_result_codes", api.extended_result_codes) &&
             Bind(library, "sqlite3_exec", api.exec) && Bind(library, "sqlite3_errmsg", api.errmsg) &&
             Bind(library, "sqlite3_errcode", api.errcode) && Bind(library, "sqlite3_prepare_v2", api.prepare_v2) &&
             Bind(library, "sqlite3_finalize", api.finalize) && Bind(library, "sqlite3_reset", api.reset) &&
             Bind(library, "sqlite3_clear_bindings", api.clear_bindings) && Bind(library, "sqlite3_step", api.step) &&
             Bind(library, "sqlite3_bind_blob", api.bind_blob) && Bind(library, "sqlite3_bind_int64", api.bind_int64) &&
             Bind(library, "sqlite3_column_blob", api.column_blob) &&
             Bind(library, "sqlite3_column_bytes", api.column_bytes) &&
             Bind(library, "sqlite3_column_int", api.column_int) &&
             Bind(library, "sqlite3_column_int64", api.column_int64);
        if (!ok) error = KARVO_SQLITE_SONAME " lacks a function the name store needs";
    }
};
#endif

}  // namespace

#if KARVO_SQLITE_LINKED
const SqliteApi* LoadSqlite() {
    // Initialized once, even when several threads make the first call together.
    static const SqliteApi api = Linked();
    return &api;
}

const std::string& SqliteProblem() {
    static const std::string none;
    return none;
}
#else
namespace {
const Loaded& TheLibrary() {
    // A failed load is kept too: later calls report the same error and do not try again.
    static const Loaded loaded;
    return loaded;
}
}  // namespace

// Withholds a partly filled table.
const SqliteApi* LoadSqlite() { return TheLibrary().ok ? &TheLibrary().api : nullptr; }

// Loads the library itself if called first; the text is empty after a successful load.
const std::string& SqliteProblem() { return TheLibrary().error; }
#endif

}  // namespace host

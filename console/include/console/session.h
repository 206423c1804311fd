// The attachment of the console services to a platform: a program, or a
// test, creates one Session over the platform it runs on, and every
// console service, and every record a layer above keeps for the session
// (a SessionRecord), lives as long as it does.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace host {
class Platform;
}

namespace console {

namespace detail {
struct Context;
struct HeldAreas;
}

// What a layer above the console keeps for the life of one session (the
// dialogs' colours, clipboard and last click, say), so that every run
// starts clean and nothing of it outlives the run.
class SessionRecord {
public:
    virtual ~SessionRecord() = default;
};

// The console services are free functions, so the session they work on is
// reached through one process-wide pointer, set by the Session that is
// alive. A Session made while another lives stands in for it until it ends.
class Session {
public:
    explicit Session(host::Platform& platform);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    std::unique_ptr<detail::Context> context_;
    detail::Context* previous_;
};

// The platform of the session, for the programs' own start-up and tests.
host::Platform& Platform();

namespace detail {
using MakeRecord = std::unique_ptr<SessionRecord> (*)();
SessionRecord& Record(std::type_index type, MakeRecord make);
}  // namespace detail

// The session's record of type T, made (value-initialised) on first use.
template <typename T>
T& SessionRecordOf() {
    static_assert(std::is_base_of_v<SessionRecord, T>);
    return static_cast<T&>(detail::Record(typeid(T), [] { return std::unique_ptr<SessionRecord>(new T()); }));
}

}  // namespace console

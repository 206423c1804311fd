#include "console/console.h"

#include <cstdio>
#include <cstdlib>

#include "context.h"

namespace console {
namespace detail {
namespace {
Context* g_current = nullptr;
}

Context& Current() {
    if (g_current == nullptr) {
        std::fputs("console services used without a session\n", stderr);
        std::abort();
    }
    return *g_current;
}

host::Display& Screen() { return Current().platform->display(); }

}  // namespace detail

Session::Session(host::Platform& platform) : previous_(detail::g_current) {
    auto* ctx = new detail::Context;
    ctx->platform = &platform;
    detail::g_current = ctx;
    // The DOS default cursor: scan lines 6-7, or 12-13 on a monochrome adapter.
    if (!platform.colourDisplay()) platform.display().setCursorShape(12, 13);
}

Session::~Session() {
    delete detail::g_current;
    detail::g_current = static_cast<detail::Context*>(previous_);
}

host::Platform& Platform() { return *detail::Current().platform; }

}  // namespace console

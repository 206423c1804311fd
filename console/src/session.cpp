// The Session: the one context the console services work on.
#include "console/session.h"

#include <cstdio>
#include <cstdlib>

#include "context.h"

namespace console {
namespace detail {
namespace {
// Keeps one process-wide pointer to the context that the free console functions work on. A Session
// sets it and hooks its context into the platform's relayout callback; its destructor puts back
// what was there before, so nested sessions must end in reverse order.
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

SessionRecord& Record(std::type_index type, MakeRecord make) {
    auto& records = Current().records;
    for (auto& [kind, record] : records)
        if (kind == type) return *record;
    // Growing the vector moves only the owning pointers, so references to records handed out
    // earlier stay valid.
    records.emplace_back(type, make());
    return *records.back().second;
}

}  // namespace detail

Session::Session(host::Platform& platform)
    : context_(std::make_unique<detail::Context>()), previous_(detail::g_current) {
    context_->platform = &platform;
    detail::g_current = context_.get();
    platform.setRelayout([ctx = context_.get()](int rows) { detail::Relayout(*ctx, rows); });
    // The DOS default cursor: scan lines 6-7, or 12-13 on a monochrome adapter.
    if (!platform.colourDisplay()) platform.display().setCursorShape(12, 13);
}

Session::~Session() {
    detail::g_current = previous_;
    // The callback holds a bare context pointer, so it must be replaced or cleared before context_
    // is destroyed after this body.
    if (previous_ && previous_->platform == context_->platform)
        context_->platform->setRelayout([ctx = previous_](int rows) { detail::Relayout(*ctx, rows); });
    else
        context_->platform->setRelayout(nullptr);
}

host::Platform& Platform() { return *detail::Current().platform; }

}  // namespace console

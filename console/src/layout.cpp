// The screen laid out again for another row count: the pop-ups come off,
// the screen under them follows the new height, the pop-ups go back on.
#include <utility>

#include "console/console.h"
#include "context.h"

namespace console {
namespace detail {
namespace {

std::uint16_t Packed(const host::Cell& cell) { return static_cast<std::uint16_t>(cell.ch | (cell.attr << 8)); }
host::Cell Unpacked(std::uint16_t v) {
    return host::Cell{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// Calls f(row, column, index) for every cell of a held area's rectangle,
// index counting its cells row by row.
template <typename F>
void EachCell(const HeldArea& h, F f) {
    std::size_t i = 0;
    for (int r = h.top; r <= h.bottom; ++r)
        for (int c = h.left; c <= h.right; ++c) f(r, c, i++);
}

// The cells a pop-up drew over what its area holds: their indexes in the
// area and what they show.
using OwnCells = std::vector<std::pair<std::size_t, host::Cell>>;

// Takes the pop-up off: what it covers goes back on the screen, and what
// it drew is returned.
OwnCells TakeOff(host::Display& d, const HeldArea& h) {
    OwnCells own;
    EachCell(h, [&](int r, int c, std::size_t i) {
        if (i >= h.area->size() || !d.inside(r, c)) return;
        const host::Cell under = Unpacked((*h.area)[i]);
        if (d.at(r, c) != under) own.emplace_back(i, d.at(r, c));
        d.at(r, c) = under;
    });
    return own;
}

// Puts the pop-up back: its area takes what is under it now, and what it
// drew goes over that.
void PutBack(host::Display& d, const HeldArea& h, const OwnCells& own) {
    SaveArea& area = *h.area;
    EachCell(h, [&](int r, int c, std::size_t i) {
        if (i < area.size()) area[i] = d.inside(r, c) ? Packed(d.at(r, c)) : Packed(host::Cell{});
    });
    for (const auto& [i, cell] : own) {
        const int width = h.right - h.left + 1;
        const int r = h.top + static_cast<int>(i) / width, c = h.left + static_cast<int>(i) % width;
        if (d.inside(r, c)) d.at(r, c) = cell;
    }
}

// The screen under the pop-ups keeps its top rows; its last row becomes the
// last row of the new height; rows gained are blank.
void FollowHeight(host::Display& d, int rows) {
    const int from = d.rows();
    std::vector<host::Cell> last(host::Display::kColumns);
    for (int c = 1; c <= host::Display::kColumns; ++c) last[static_cast<std::size_t>(c - 1)] = d.at(from, c);
    d.resize(rows);
    for (int c = 1; c <= host::Display::kColumns; ++c) {
        if (rows > from) d.at(from, c) = host::Cell{};
        d.at(rows, c) = last[static_cast<std::size_t>(c - 1)];
    }
    if (d.cursorRow() == from || d.cursorRow() > rows) d.setCursor(rows, d.cursorCol());
}

}  // namespace

void HeldAreas::Hold(Context& ctx, SaveArea& area, int top, int left, int bottom, int right) {
    Release(area);
    ctx.held.push_back(HeldArea{&area, top, left, bottom, right});
    area.heldBy_ = &ctx;
}

void HeldAreas::Release(const SaveArea& area) {
    Context* ctx = area.heldBy_;
    if (ctx == nullptr) return;
    std::erase_if(ctx->held, [&](const HeldArea& h) { return h.area == &area; });
    area.heldBy_ = nullptr;
}

void Relayout(Context& ctx, int rows) {
    host::Display& d = ctx.platform->display();
    const int from = d.rows();
    if (rows == from) return;
    std::vector<OwnCells> own(ctx.held.size());
    for (std::size_t k = ctx.held.size(); k-- > 0;) own[k] = TakeOff(d, ctx.held[k]);
    FollowHeight(d, rows);
    if (!ctx.layouts.empty()) (*ctx.layouts.back())(from, rows);
    for (std::size_t k = 0; k < ctx.held.size(); ++k) PutBack(d, ctx.held[k], own[k]);
    d.touch();
    if (ctx.mousePresent) {
        host::MouseDriver& mouse = ctx.platform->mouse();
        mouse.limits(0, 0, 79 * 8, (rows - 1) * MouseRowHeight());
    }
}

}  // namespace detail

SaveArea::~SaveArea() { detail::HeldAreas::Release(*this); }

ScreenLayout::ScreenLayout(std::function<void(int from, int rows)> follow)
    : follow_(std::move(follow)), context_(&detail::Current()) {
    context_->layouts.push_back(&follow_);
}

ScreenLayout::~ScreenLayout() { std::erase(context_->layouts, &follow_); }

}  // namespace console

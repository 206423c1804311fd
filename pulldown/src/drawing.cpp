// The menu bar on row 1 and the drop-down box under the selected title.
#include <algorithm>

#include "dialogs/theme.h"
#include "menuview.h"

namespace pulldown {
namespace detail {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kShadowAttribute = 8;

int HotKeyColour() { return dialogs::CurrentTheme().colours.hotKey; }
// Light grey background (7 * 16 = 112) plus the letter's colour as foreground: hot-key colour 15
// gives attribute 127. The colour has to stay within 0 to 15, or it would spill into the
// background bits.
int HotKeyOnBar() { return 112 + HotKeyColour(); }

// Long titles can push a hot letter past column 80, so a column off the screen is skipped; the row
// is not checked.
void Recolour(int row, int column, int attribute) {
    if (column >= 1 && column <= kScreenColumns) console::FillAttribute(row, column, row, column, attribute);
}

// The program-title block at the left end of the bar.
void DrawProgramTitle() {
    const dialogs::Theme& theme = dialogs::CurrentTheme();
    console::WriteText(" " + theme.programTitle + " ", 1, 1, theme.colours.title);
}

// The box and its shadow: rows 2 to N + 4, columns L to L + W + 5, cut at
// the right edge of the screen.
int BoxBottom(const MenuView& view) { return view.count + 4; }
int BoxRight(const MenuView& view) { return std::min(view.left + view.width + 5, kScreenColumns); }

// Has to run while openMenu still names the old menu. The fill wipes the hot letter's colour and,
// for menu 0, the program title's, so both are painted again.
void UnselectTitle(const MenuView& view) {
    int m = view.openMenu;
    int x = TitleColumn(view.tables, m);
    console::FillAttribute(1, x - 1, 1, std::min(x + TitleLength(view.tables, m), kScreenColumns),
                           view.scheme.barAttribute);
    DrawProgramTitle();
    int p = view.tables.hotKeys[0][m];
    if (m != 0 && p > 0) Recolour(1, x + p - 1, HotKeyOnBar());
}

void SelectTitle(MenuView& view, int menu) {
    view.openMenu = menu;
    view.left = TitleColumn(view.tables, menu) - 1;
    view.titleEnd = view.left + TitleLength(view.tables, menu) + 1;
    // The bar's background colour becomes a bright foreground on black: 112 / 16 + 8 = 15.
    int titleHighlight = view.scheme.barAttribute / 16 + 8;
    console::FillAttribute(1, view.left, 1, std::min(view.titleEnd, kScreenColumns), titleHighlight);
    int p = view.tables.hotKeys[0][menu];
    if (menu != 0 && p > 0) Recolour(1, view.left + p, HotKeyColour());
}

// The hot letter of item i of the open menu, when it has one inside its text.
int ItemHotKey(const MenuView& view, int item) {
    // A position beyond the text counts as no hot letter; recolouring it would hit the padding or
    // the frame.
    int p = view.tables.hotKeys[item][view.openMenu];
    if (p <= 0 || p > console::TextLength(Text(view.tables, item, view.openMenu))) return 0;
    return p;
}

// Two corners and width + 2 dashes make width + 4 cells, so a line begun at L ends on the right
// frame at L + W + 3.
std::string Line(const char* first, const char* last, int width) {
    std::string s = first;
    s.append(static_cast<std::size_t>(width + 2), '\xC4');  // ─
    s += last;
    return s;
}

// Item i stands on row i + 2, between the top line on row 2 and the bottom line on row count + 3.
// Its text starts at L + 2, after the frame and a blank, so hot letter p falls on L + 1 + p.
void DrawBox(const MenuView& view) {
    const MenuScheme& s = view.scheme;
    const int kind = -s.adapterCode;
    const int L = view.left, W = view.width, m = view.openMenu;
    console::MouseHide();
    console::WriteTextByKind(Line("\xDA", "\xBF", W), s.boxAttribute, kind, 2, L);  // ┌─┐
    for (int i = 1; i <= view.count; ++i) {
        int row = i + 2;
        if (IsSeparator(view.tables, m, i)) {
            console::WriteTextByKind(Line("\xC3", "\xB4", W), s.boxAttribute, kind, row, L);  // ├─┤
            continue;
        }
        console::WriteTextByKind("\xB3 ", s.boxAttribute, kind, row, L);           // │
        console::WriteTextByKind(" \xB3", s.boxAttribute, kind, row, L + W + 2);
        std::string text = Text(view.tables, i, m);
        text.resize(static_cast<std::size_t>(W), ' ');
        bool locked = view.tables.states[i][m] != 0;
        console::WriteTextByKind(text, locked ? s.lockedAttribute : s.itemAttribute, kind, row, L + 2);
        if (int p = ItemHotKey(view, i)) Recolour(row, L + 1 + p, HotKeyOnBar());
    }
    console::WriteTextByKind(Line("\xC0", "\xD9", W), s.boxAttribute, kind, view.count + 3, L);  // └─┘
    console::MouseShow();
}

// The side shadow needs two free columns right of the frame, so a box pushed against the screen
// edge gets only the bottom one.
void DrawShadow(const MenuView& view) {
    const int L = view.left, W = view.width, bottom = BoxBottom(view);
    if (L + W + 5 <= kScreenColumns) console::FillAttribute(3, L + W + 4, bottom, L + W + 5, kShadowAttribute);
    console::FillAttribute(bottom, L + 2, bottom, L + W + 3, kShadowAttribute);
}

}  // namespace

// Both arguments are kept by reference and must outlive the view. The box area is sized for the
// longest menu: 19 items reach from row 2 to row 23, which is 22 rows of up to 80 columns.
MenuView::MenuView(const MenuTables& menuTables, const MenuScheme& menuScheme)
    : tables(menuTables),
      scheme(menuScheme),
      bar(static_cast<std::size_t>(kScreenColumns + 1)),
      box(static_cast<std::size_t>((19 + 3) * kScreenColumns + 1)) {}

// Draws no highlight bar: the caller passes the returned item to MoveHighlight. The result is 0
// when the menu has items but none is selectable.
int OpenMenu(MenuView& view, int menu, int item) {
    const MenuTables& t = view.tables;
    // The old box must go first: its rectangle is worked out from left, width and count, which the
    // steps below overwrite.
    if (view.width != 0) console::RestoreScreenRect(2, view.left, BoxBottom(view), BoxRight(view), view.box);
    if (view.openMenu >= 0) UnselectTitle(view);
    SelectTitle(view, menu);

    // The item list ends at the first empty text.
    view.count = 0;
    view.width = 0;
    // For the built-in Options menu this stops at row 3 with count 2 and width 10, the length of
    // "Calculator". A full column stops at row 19.
    while (view.count + 1 < kRows && !Text(t, view.count + 1, menu).empty()) {
        ++view.count;
        view.width = std::max(view.width, console::TextLength(Text(t, view.count, menu)));
    }

    // An item that cannot carry the highlight (or lies past the list) gives
    // way to the first selectable one.
    if (item < 0 || item >= kRows || IsSeparator(t, menu, item) || t.states[item][menu] != 0) item = 0;
    if (item > view.count && view.count > 0) item = 0;
    view.hasSelectable = false;
    for (int r = 1; r <= view.count; ++r) {
        if (!IsSelectable(t, menu, r)) continue;
        view.hasSelectable = true;
        // True only for the first selectable row, because item is no longer 0 afterwards.
        if (item == 0) {
            item = r;
            view.previousItem = r;
        }
    }

    // A box that would pass the right edge moves left so that its right
    // frame stands in the last column; the title keeps its highlight.
    if (view.left + view.width + 3 >= kScreenColumns) view.left = 77 - view.width;
    // Width 0 also tells later calls that no screen was saved and there is nothing to restore.
    if (view.width == 0) return item;

    // Saved once left is final and before anything is drawn, so that the same rectangle can be put
    // back later. With left 60 and width 20 the frame would end at column 83, so left has become
    // 57 by now.
    console::SaveScreenRect(2, view.left, BoxBottom(view), BoxRight(view), view.box);
    DrawBox(view);
    DrawShadow(view);
    return item;
}

// Clears the old bar before drawing the new one, so passing the same item twice leaves it
// highlighted. previousItem is not updated here; the driver's loop does that at the end of each
// pass.
void MoveHighlight(MenuView& view, int item) {
    if (view.width == 0 || !view.hasSelectable) return;
    const MenuScheme& s = view.scheme;
    const int L = view.left, W = view.width;
    int p = view.previousItem;
    if (p > 0 && p <= view.count) {
        console::FillAttribute(p + 2, L + 1, p + 2, L + W + 2, s.itemAttribute);
        if (int h = ItemHotKey(view, p)) Recolour(p + 2, L + 1 + h, HotKeyOnBar());
    }
    if (item > 0 && item <= view.count) {
        console::FillAttribute(item + 2, L + 1, item + 2, L + W + 2, s.highlightAttribute);
        if (int h = ItemHotKey(view, item)) Recolour(item + 2, L + 1 + h, HotKeyColour());
    }
    console::Locate(item + 2, L + 1);
}

// Meant as the last call on a view: the boxes' rectangle is needed before width and count are
// reset, and the swaps with empty areas give up both saved screens.
void CloseMenus(MenuView& view) {
    console::RestoreScreenRect(1, 1, 1, kScreenColumns, view.bar);
    if (view.width != 0) console::RestoreScreenRect(2, view.left, BoxBottom(view), BoxRight(view), view.box);
    view.width = 0;
    view.count = 0;
    view.openMenu = -1;
    view.previousItem = 0;
    console::SaveArea().swap(view.bar);
    console::SaveArea().swap(view.box);
}

}  // namespace detail

// Writes the whole row in one attribute first, then the program title and the hot letters over it;
// the reverse order would lose their colours. The caller's cursor position is put back.
void DrawMenuBar(const MenuTables& tables, int barAttribute) {
    int cursorRow = console::CursorRow(), cursorColumn = console::CursorColumn();

    std::string line(detail::kScreenColumns, ' ');
    for (int m = 0; m < kMenus; ++m) {
        int x = detail::TitleColumn(tables, m);
        const std::string& title = tables.texts[0][m];
        for (std::size_t i = 0; i < title.size(); ++i) {
            std::size_t column = static_cast<std::size_t>(x) + i;
            // Titles are cut at column 80 rather than wrapped onto row 2.
            if (column > line.size()) break;
            line[column - 1] = title[i];
        }
    }
    console::Locate(1, 1);
    console::WriteTextAtCursor(line, barAttribute);
    detail::DrawProgramTitle();
    console::Locate(cursorRow, cursorColumn);

    for (int m = 1; m < kMenus; ++m) {
        int p = tables.hotKeys[0][m];
        if (p != 0) detail::Recolour(1, detail::TitleColumn(tables, m) + p - 1, detail::HotKeyOnBar());
    }
}

}  // namespace pulldown

// The live menus: each window whose class names a menu gets its own copy of
// the resource script's template, with its own check marks; the keyboard's
// way through the bar and its popups, and the menu calls of the program.
#include <cctype>

#include "core/sjis.h"
#include "platform/sim/internal.h"

namespace sim {
namespace {

MenuItem* FindIn(std::vector<MenuItem>& items, UINT id)
{
    for (MenuItem& i : items) {
        if (i.popup) {
            if (MenuItem* f = FindIn(i.items, id)) return f;
        } else if (!i.separator && i.id == id) {
            return &i;
        }
    }
    return nullptr;
}

}  // namespace

int LoadMenuResource(const std::string& name)
{
    State& s = S();
    const std::vector<MenuItem>* bar = MenuTemplate(name);
    if (!bar) return 0;
    auto m = std::make_unique<Menu>();
    m->id = static_cast<int>(s.menus.size()) + 1;  // menus are named m1, m2... in the log
    m->bar = *bar;
    const int id = m->id;
    s.menus[id] = std::move(m);
    return id;
}

MenuItem* FindItem(Menu* m, UINT id) { return m ? FindIn(m->bar, id) : nullptr; }

char Mnemonic(const std::string& text)
{
    // The byte after a single "&"; a double-byte character is passed over
    // whole, so its second byte is never taken for one.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (sjis::IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

static Menu* MenuOfWindow(HWND top)
{
    State& s = S();
    Window* w = FindLive(top);
    if (!w || !w->menu || w->show == Show::Minimized) return nullptr;  // an icon has no menu bar
    auto it = s.menus.find(w->menu);
    return it == s.menus.end() ? nullptr : it->second.get();
}

int PopupOf(Menu* m, UINT id)
{
    for (std::size_t i = 0; m && i < m->bar.size(); ++i)
        if (m->bar[i].popup && FindIn(m->bar[i].items, id)) return static_cast<int>(i);
    return -1;
}

int PopupByMnemonic(HWND top, char letter)
{
    Menu* m = MenuOfWindow(top);
    if (!m) return -1;
    for (std::size_t i = 0; i < m->bar.size(); ++i)
        if (m->bar[i].popup && Mnemonic(m->bar[i].text) == letter) return static_cast<int>(i);
    return -1;
}

// A popup's handle, as WM_INITMENUPOPUP names it: its menu's number with the
// popup's place in the bar, from 1, in the second byte.
void OpenPopup(HWND top, int index)
{
    State& s = S();
    Menu* m = MenuOfWindow(top);
    if (!m || index < 0 || index >= static_cast<int>(m->bar.size())) return;
    const int id = m->id;
    // The menu is entered once: from a selected bar, only the popup is told.
    if (s.menuWindow != top) Deliver(top, kInitMenu, static_cast<WPARAM>(id), 0);
    Deliver(top, kInitMenuPopup, static_cast<WPARAM>(id | ((index + 1) << 8)), MAKELPARAM(index, 0));
    s.menuWindow = top;
    s.menuPopup = index;
}

void SelectMenuBar(HWND top)
{
    State& s = S();
    Menu* m = MenuOfWindow(top);
    if (!m || m->bar.empty()) return;
    Deliver(top, kInitMenu, static_cast<WPARAM>(m->id), 0);
    s.menuWindow = top;
    s.menuPopup = -1;
    s.menuSelected = 0;
}

}  // namespace sim

using namespace sim;

HMENU GetMenu(HWND hwnd)
{
    Window* w = FindLive(hwnd);
    HMENU m = w && w->menu ? reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(w->menu)) : nullptr;
    Record("GetMenu(%s) -> %s", Name(hwnd).c_str(), m ? Printf("m%d", w->menu).c_str() : "NULL");
    return m;
}

static Menu* MenuOf(HMENU menu)
{
    State& s = S();
    auto it = s.menus.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)));
    return it == s.menus.end() ? nullptr : it->second.get();
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Record("CheckMenuItem(m%d, %u, %#x)", static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)), item, flags);
    Menu* m = MenuOf(menu);
    if (!m || (flags & MF_BYPOSITION)) return 0xFFFFFFFF;
    MenuItem* i = FindItem(m, item);
    if (!i) return 0xFFFFFFFF;
    const DWORD before = i->state & MF_CHECKED;
    i->state = (i->state & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
    return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Record("GetMenuState(m%d, %u, %#x)", static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)), item, flags);
    Menu* m = MenuOf(menu);
    if (!m || (flags & MF_BYPOSITION)) return 0xFFFFFFFF;
    MenuItem* i = FindItem(m, item);
    return i ? i->state : 0xFFFFFFFF;
}

// The clipboard, its viewer chain and the global memory blocks it hands out.
//
// A growing GlobalReAlloc moves a block that may move (it is not locked, or
// GMEM_MOVEABLE is given): the handle stays, the bytes go to new memory, and
// an address from an earlier lock no longer reaches them. A locked block
// asked to grow without GMEM_MOVEABLE can only grow in place: it is made with
// room for that up to 64,000 bytes (or its own size if larger), and beyond
// the room, or when a script asks that there be none, the call fails.
#include <algorithm>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {

// Simulates the clipboard, its viewer chain and global memory on the state that S() returns.
// Blocks are kept in a map by handle, and the clipboard maps each format to such a handle.
// Emptying or setting data needs the calling task to have the clipboard open and only marks a
// change; CloseClipboard then tells the first viewer, and passing the notice on is left to the
// viewers. Faults armed in the state make one lock or one reallocation fail.
constexpr SIZE_T kRoom = 64000;

// Null, unknown and freed handles all give null. A freed block keeps its map entry, so a stale
// handle is still recognized as freed.
Block* FindBlock(HGLOBAL h)
{
    if (!h) return nullptr;
    State& s = S();
    auto it = s.blocks.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(h)));
    if (it == s.blocks.end() || it->second->freed) return nullptr;
    return it->second.get();
}

HGLOBAL NewBlock(SIZE_T size, bool zero)
{
    State& s = S();
    auto b = std::make_unique<Block>();
    // A request for 100 bytes gets a store of 64,000 and a size of 100. Unless zeroing is asked
    // for, the bytes are 0xCC, so code that wrongly counts on cleared memory does not find zeros.
    b->store.assign(std::max(size, kRoom), zero ? '\0' : '\xCC');
    b->size = size;
    HGLOBAL h = reinterpret_cast<HGLOBAL>(NewHandle());
    s.blocks[static_cast<int>(reinterpret_cast<std::uintptr_t>(h))] = std::move(b);
    return h;
}

namespace {

void Release(HGLOBAL h)
{
    if (Block* b = FindBlock(h)) {
        b->freed = true;
        std::vector<char>().swap(b->store);
        b->left.clear();
    }
}

std::string FormatName(UINT format)
{
    switch (format) {
        case CF_TEXT:
            return "CF_TEXT";
        case CF_BITMAP:
            return "CF_BITMAP";
        case CF_OEMTEXT:
            return "CF_OEMTEXT";
        default:
            return Printf("format %u", format);
    }
}

// The task is compared, not the window: a call from another task fails even while the clipboard is
// open.
bool OpenedByCaller()
{
    State& s = S();
    return s.clipOpen && s.clipOpenerTask == CurrentId();
}

void Notify()
{
    State& s = S();
    RecordAlways("clipboard changed");
    if (s.firstViewer) Deliver(s.firstViewer, WM_DRAWCLIPBOARD, 0, 0);
}

}  // namespace

// Closes whoever has it open and sends no notice. A change mark left behind does no harm, since
// the next OpenClipboard clears it.
void CloseClipboardFor(HWND)
{
    State& s = S();
    s.clipOpen = false;
    s.clipOpener = nullptr;
    s.clipOpenerTask = -1;
}

}  // namespace sim

using namespace sim;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size)
{
    HGLOBAL h = NewBlock(size, (flags & GMEM_ZEROINIT) != 0);
    Record("GlobalAlloc(%#x, %zu) -> %s", flags, size, Name(reinterpret_cast<HWND>(h)).c_str());
    return h;
}

LPVOID GlobalLock(HGLOBAL h)
{
    State& s = S();
    Block* b = FindBlock(h);
    auto text = s.clipData.find(CF_TEXT);
    // The failure is the program's: another program's lock is not the one asked for.
    if (b && s.faults.nextClipboardTextLock && text != s.clipData.end() && text->second == h && CurrentTask() &&
        ActingName().empty()) {
        // Cleared before returning, so only one lock fails and the next attempt works.
        s.faults.nextClipboardTextLock = false;
        Record("GlobalLock(%s) -> NULL (failure asked for)", Name(reinterpret_cast<HWND>(h)).c_str());
        return nullptr;
    }
    Record("GlobalLock(%s)%s", Name(reinterpret_cast<HWND>(h)).c_str(), b ? "" : " -> NULL");
    if (!b || b->size == 0) return nullptr;
    ++b->locks;
    return b->store.data();
}

// TRUE means that locks remain. A surplus unlock leaves the count at zero.
BOOL GlobalUnlock(HGLOBAL h)
{
    Record("GlobalUnlock(%s)", Name(reinterpret_cast<HWND>(h)).c_str());
    Block* b = FindBlock(h);
    if (!b) return FALSE;
    if (b->locks > 0) --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, SIZE_T size, UINT flags)
{
    State& s = S();
    Block* b = FindBlock(h);
    if (s.faults.nextReAlloc) {
        s.faults.nextReAlloc = false;
        Record("GlobalReAlloc(%s, %zu, %#x) -> NULL (failure asked for)", Name(reinterpret_cast<HWND>(h)).c_str(), size,
               flags);
        return nullptr;
    }
    Record("GlobalReAlloc(%s, %zu, %#x)", Name(reinterpret_cast<HWND>(h)).c_str(), size, flags);
    if (!b) return nullptr;
    if (size > b->size && (b->locks == 0 || (flags & GMEM_MOVEABLE))) {
        // Moved to new memory. The old memory is kept until the block is freed,
        // so an address from an earlier lock still points somewhere, but what
        // is written through it does not reach the block.
        std::vector<char> moved(std::max(size, kRoom), '\xCC');
        std::copy(b->store.begin(), b->store.begin() + static_cast<long>(b->size), moved.begin());
        b->left.push_back(std::move(b->store));
        b->store = std::move(moved);
        s.log.back() += " -> moved";
    } else if (size > b->store.size()) {
        s.log.back() += " -> NULL (locked, cannot move)";
        return nullptr;
    } else if (size > b->size && s.faults.noGrowInPlace) {
        s.log.back() += " -> NULL (locked, no room to grow in place: failure asked for)";
        return nullptr;
    }
    if (size > b->size && (flags & GMEM_ZEROINIT))
        std::fill(b->store.begin() + static_cast<long>(b->size), b->store.begin() + static_cast<long>(size), '\0');
    b->size = size;
    return h;
}

// Gives the size last asked for, not the room behind it.
SIZE_T GlobalSize(HGLOBAL h)
{
    Block* b = FindBlock(h);
    Record("GlobalSize(%s) -> %zu", Name(reinterpret_cast<HWND>(h)).c_str(), b ? b->size : 0);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    State& s = S();
    Record("GlobalFree(%s)", Name(reinterpret_cast<HWND>(h)).c_str());
    // As in Windows, the handle itself comes back on failure and null on success.
    if (!FindBlock(h)) return h;
    // A block handed to the clipboard belongs to it; freeing it here would leave a format pointing
    // at a dead block, so the call is refused and noted as a deviation.
    for (auto& [format, data] : s.clipData)
        if (data == h) {
            s.deviations.push_back("GlobalFree on a block that belongs to the clipboard");
            return h;
        }
    Release(h);
    return nullptr;
}

BOOL OpenClipboard(HWND hwnd)
{
    State& s = S();
    if (s.clipOpen && (s.clipOpener != hwnd || s.clipOpenerTask != CurrentId())) {
        Record("OpenClipboard(%s) -> 0 (open by %s)", Name(hwnd).c_str(), Name(s.clipOpener).c_str());
        return FALSE;
    }
    Record("OpenClipboard(%s)", Name(hwnd).c_str());
    // The same window and task may open it again; the mark is then kept, so changes already made
    // are still announced at the close.
    if (!s.clipOpen) s.clipChanged = false;
    s.clipOpen = true;
    s.clipOpener = hwnd;
    s.clipOpenerTask = CurrentId();
    return TRUE;
}

BOOL CloseClipboard(void)
{
    State& s = S();
    Record("CloseClipboard()");
    if (!OpenedByCaller()) return FALSE;
    // The mark is saved and the clipboard released before the notice goes out, because a viewer
    // usually opens the clipboard while handling it and would be refused if it were still open.
    const bool changed = s.clipChanged;
    s.clipOpen = false;
    s.clipOpener = nullptr;
    s.clipOpenerTask = -1;
    s.clipChanged = false;
    if (changed) Notify();
    return TRUE;
}

BOOL EmptyClipboard(void)
{
    State& s = S();
    Record("EmptyClipboard()");
    if (!OpenedByCaller()) return FALSE;
    // Every handle the clipboard held becomes invalid here, and the window that has it open
    // becomes the owner.
    for (auto& [format, data] : s.clipData) Release(data);
    s.clipData.clear();
    s.clipOwner = s.clipOpener;
    s.clipChanged = true;
    return TRUE;
}

HANDLE GetClipboardData(UINT format)
{
    State& s = S();
    HANDLE h = nullptr;
    if (OpenedByCaller()) {
        auto it = s.clipData.find(format);
        if (it != s.clipData.end()) h = it->second;
    }
    Record("GetClipboardData(%s) -> %s", FormatName(format).c_str(), Name(reinterpret_cast<HWND>(h)).c_str());
    return h;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    State& s = S();
    Record("SetClipboardData(%s, %s)", FormatName(format).c_str(), Name(reinterpret_cast<HWND>(data)).c_str());
    if (!OpenedByCaller() || !FindBlock(data)) return nullptr;
    auto it = s.clipData.find(format);
    // The replaced block is freed, except when the same handle is set again: releasing that would
    // destroy the data being stored.
    if (it != s.clipData.end() && it->second != data) Release(it->second);
    s.clipData[format] = data;
    s.clipChanged = true;
    return data;
}

// Needs no open clipboard, unlike GetClipboardData.
BOOL IsClipboardFormatAvailable(UINT format)
{
    State& s = S();
    Record("IsClipboardFormatAvailable(%s) -> %d", FormatName(format).c_str(), s.clipData.count(format) ? 1 : 0);
    return s.clipData.count(format) ? TRUE : FALSE;
}

HWND SetClipboardViewer(HWND hwnd)
{
    State& s = S();
    Record("SetClipboardViewer(%s) -> %s", Name(hwnd).c_str(), Name(s.firstViewer).c_str());
    if (!FindLive(hwnd)) return nullptr;
    // Taken before it is overwritten. The joining window gets it only when this call returns, so
    // it handles its first notice without yet knowing its successor.
    HWND previous = s.firstViewer;
    s.firstViewer = hwnd;
    // The joining window hears of the clipboard at once, inside this call.
    Deliver(hwnd, WM_DRAWCLIPBOARD, 0, 0);
    return previous;
}

BOOL ChangeClipboardChain(HWND hwnd, HWND next)
{
    State& s = S();
    Record("ChangeClipboardChain(%s, %s)", Name(hwnd).c_str(), Name(next).c_str());
    // The chain is the members' own; the system knows only its first member.
    // When that is the leaving window, the next one becomes first; otherwise
    // the first member is told and passes the notice down to the leaving
    // window's predecessor.
    if (s.firstViewer == hwnd) {
        s.firstViewer = next;
        return TRUE;
    }
    if (s.firstViewer)
        Deliver(s.firstViewer, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(next));
    return TRUE;
}

// The commands that play the other programs on the desktop: what they put on
// the clipboard, the windows they own (viewers, editors, recorders), and the
// messages they send and post.
#include "tools/desktop/commands.h"

namespace {

using R = Runner;

// Each function here carries out one script command: it gets the runner, the words of the line and
// the index i of its first argument, and turns them into calls on the simulated desktop. The
// functions keep no state of their own; windows live by name in r.foreign, so one has to be made
// before a later command can name it. Words that cannot be read end in r.Error, which throws. The
// table at the end ties command words to functions and is handed out whole.
UINT Format(R& r, const Words& w, std::size_t i)
{
    const std::string& f = r.Arg(w, i, "format");
    return f == "text" ? CF_TEXT : f == "bitmap" ? CF_BITMAP : static_cast<UINT>(r.Number(w, i, "format"));
}

// -- The clipboard -------------------------------------------------------------

void ClipText(R& r, const Words& w, std::size_t i) { r.desktop.PutClipboardText(r.Arg(w, i, "text")); }
void ClipBitmap(R& r, const Words& w, std::size_t i)
{
    r.desktop.PutClipboardData(CF_BITMAP, w.size() > i ? w[i].text : "picture");
}
// The format and the bytes are required, the window is optional. Everything is read and a fourth
// argument refused before the clipboard is touched, so a bad line changes nothing.
void ClipData(R& r, const Words& w, std::size_t i)
{
    const UINT format = Format(r, w, i);
    const std::string& bytes = r.Arg(w, i + 1, "bytes");
    if (w.size() > i + 3) r.Error("too many words: " + w[i + 3].text);
    // Null stands for no particular window. A name that is given must already exist, since Foreign
    // throws on an unknown one.
    r.desktop.PutClipboardData(format, bytes, w.size() > i + 2 ? r.Foreign(w[i + 2].text) : nullptr);
}
void ClipHold(R& r, const Words&, std::size_t) { r.desktop.HoldClipboard(); }
void ClipRelease(R& r, const Words&, std::size_t) { r.desktop.ReleaseClipboard(); }

// The first step of a change made by hand; empty, put and close follow as commands of their own,
// so other commands can run between them.
void ClipOpen(R& r, const Words& w, std::size_t i)
{
    r.desktop.OpenClipboardAs(w.size() > i ? r.Foreign(w[i].text) : nullptr);
}
void ClipEmpty(R& r, const Words&, std::size_t) { r.desktop.EmptyClipboardNow(); }
void ClipPut(R& r, const Words& w, std::size_t i)
{
    const UINT format = Format(r, w, i);
    // The last argument asks for the closing NUL. It goes by the format's value, not its spelling:
    // `clip put 1 cat` gets one too, because CF_TEXT is 1.
    r.desktop.SetClipboardNow(format, r.Arg(w, i + 1, "bytes"), format == CF_TEXT);
}
void ClipClose(R& r, const Words&, std::size_t) { r.desktop.CloseClipboardNow(); }

// -- Their windows -------------------------------------------------------------

void Viewer(R& r, const Words& w, std::size_t i)
{
    const std::string& name = r.Arg(w, i, "viewer name");
    // A window that exists already is used again, so a viewer that left can rejoin and a recorder
    // can become a viewer. NewForeign alone would refuse the name.
    HWND h = r.foreign.count(name) ? r.foreign[name] : r.NewForeign(name, false);
    // Set before the join, so that a notice arriving while the window joins already finds it
    // reading.
    if (r.Has(w, i + 1, "reads")) r.desktop.SetReader(h, true);
    r.desktop.JoinViewerChain(h);
}

void ViewerLeave(R& r, const Words& w, std::size_t i)
{
    r.desktop.LeaveViewerChain(r.Foreign(r.Arg(w, i, "viewer name")));
}

// The window is made first and then focused. The name must be new, so this command cannot give the
// focus back to an earlier editor.
void Editor(R& r, const Words& w, std::size_t i) { r.desktop.Focus(r.NewForeign(r.Arg(w, i, "editor name"), true)); }

void Recorder(R& r, const Words& w, std::size_t i)
{
    // A window of another program that joins no chain: not shown, without the focus.
    r.NewForeign(r.Arg(w, i, "recorder name"), false);
}

void Unfocus(R& r, const Words&, std::size_t) { r.desktop.TakeFocusAway(); }

// Works on a window made earlier by viewer, editor or recorder; the message may be a name or a
// number.
void Reads(R& r, const Words& w, std::size_t i)
{
    HWND h = r.Foreign(r.Arg(w, i, "window"));
    r.desktop.ReadOn(h, r.Message(r.Arg(w, i + 1, "message")));
}

// -- Messages ------------------------------------------------------------------

struct Message {
    // Not null once ReadMessage has returned.
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Reads a window, a message and two parameters, as send and post share them. WindowRef and Param
// move i past the words they use: in `send copy 1 pane WM_COMMAND 5 none` i goes from 1 to 4, 5, 6
// and 7, which is the word count.
Message ReadMessage(R& r, const Words& w, std::size_t i)
{
    Message m{};
    m.window = r.WindowRef(w, i);
    // WindowRef gives null for `none`, and for a copy whose main window was never seen.
    if (!m.window) r.Error("a message needs a window");
    m.message = r.Message(r.Arg(w, i++, "message"));
    // The parameters are read in separate statements because both calls advance i; the order must
    // be that of the words.
    m.wParam = static_cast<WPARAM>(r.Param(w, i));
    m.lParam = r.Param(w, i);
    if (i < w.size()) r.Error("too many words: " + w[i].text);
    return m;
}

void Send(R& r, const Words& w, std::size_t i)
{
    const Message m = ReadMessage(r, w, i);
    // The result is at hand when the call returns, so it is printed ahead of the screen changes,
    // which the runner prints after the command.
    const LRESULT result = r.desktop.SendFromOtherProgram(m.window, m.message, m.wParam, m.lParam);
    r.out << "  result: " << static_cast<long>(result) << "\n";
}

void Post(R& r, const Words& w, std::size_t i)
{
    const Message m = ReadMessage(r, w, i);
    r.desktop.PostFromOtherProgram(m.window, m.message, m.wParam, m.lParam);
}

constexpr const char* kOthers = "others";

// Each entry holds the section, the command's words, its arguments, the function and the reference
// text. The functions read their words themselves, so a change to a command's arguments has to be
// made both there and here.
const Entry kTable[] = {
    {kOthers, "clip text", "TEXT", ClipText,
     "another program puts TEXT on the clipboard (open, empty, set CF_TEXT, close): a clipboard change, the chain "
     "is told. The block is the bytes and a NUL"},
    {kOthers, "clip bitmap", "", ClipBitmap, "another program puts a picture (CF_BITMAP) on the clipboard, no text"},
    {kOthers, "clip data", "FORMAT TEXT [WINDOW]", ClipData,
     "another program puts exactly the bytes TEXT as FORMAT (`text`, `bitmap` or a number), no NUL added: `clip "
     "data text \"cat\\0\\0\\0\\0\"` is a block of 7 bytes. With WINDOW, its window of that name does it and owns "
     "the clipboard after"},
    {kOthers, "clip hold", "", ClipHold, "another program opens the clipboard and keeps it open (no change)"},
    {kOthers, "clip release", "", ClipRelease, "it closes the clipboard it held"},
    {kOthers, "clip open", "[WINDOW]", ClipOpen,
     "a change of any shape, step by step: another program (or its window WINDOW, which then becomes the owner "
     "when it empties the clipboard) opens the clipboard"},
    {kOthers, "clip empty", "", ClipEmpty, "it empties the clipboard: the opener owns it"},
    {kOthers, "clip put", "text\\|bitmap\\|FORMAT TEXT", ClipPut,
     "it sets data of that format (text gets its NUL); several formats may be put in one change"},
    {kOthers, "clip close", "", ClipClose,
     "it closes the clipboard: if it was emptied or given data, that is a change, and the chain is told"},
    {kOthers, "viewer", "NAME [reads]", Viewer,
     "another program's window NAME joins the viewer chain; it passes every notice on, as a viewer should, and "
     "records what it receives. With `reads` it then opens the clipboard and records the text it sees "
     "(`expect read`)"},
    {kOthers, "viewer-leave", "NAME", ViewerLeave, "it leaves the chain (ChangeClipboardChain)"},
    {kOthers, "editor", "NAME", Editor,
     "another program's editor window appears and gets the focus; on WM_PASTE it opens the clipboard and "
     "records the text it pastes (`expect read`)"},
    {kOthers, "recorder", "NAME", Recorder,
     "another program's window in no chain, not shown and without the focus, that records every message it gets"},
    {kOthers, "unfocus", "", Unfocus,
     "another program takes the focus from every window (SetFocus(NULL)): the focus window gets WM_KILLFOCUS, the "
     "active window stays active, keys go to it, and GetFocus reports no window until a window takes the focus"},
    {kOthers, "reads", "NAME MESSAGE", Reads,
     "another program's window NAME opens the clipboard and records what it finds whenever it receives MESSAGE "
     "(`reads notepad WM_KILLFOCUS`: when it loses the focus)"},
    {kOthers, "send", "WINDOW MESSAGE WPARAM LPARAM", Send,
     "another program sends WINDOW a message (a name such as `WM_COMMAND`, or a number) and waits for the result "
     "(`expect result`); a parameter is a number or a resource name, or a window (`copy 1`, `copy 1 pane`, a "
     "name, `none`), which stands for its handle"},
    {kOthers, "post", "WINDOW MESSAGE WPARAM LPARAM", Post, "another program posts it"},
};

}  // namespace

// The span points into the static table, so it stays valid for as long as the program runs.
std::span<const Entry> OtherProgramCommands() { return kTable; }

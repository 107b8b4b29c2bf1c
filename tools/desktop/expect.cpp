// The expectations: each checks one thing a person or another program would
// observe, and throws a Mismatch that shows what was expected and what was
// found.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/desktop/commands.h"

namespace {

using R = Runner;

// Turns a missing pane into a Mismatch, so the handlers that go through here can pass the handle
// straight on to Text or Rect, or compare it with recorded handles, without testing for null
// themselves.
HWND PaneOf(R& r, int c)
{
    HWND p = r.desktop.Pane(c);
    if (!p) throw Mismatch{"copy " + std::to_string(c) + " has no pane"};
    return p;
}

// Builds the label used in messages. Inside the handlers r.Copy is a different thing: it reads the
// copy's number from the scenario's words, and its result is what gets passed here.
std::string Copy(int c) { return "copy " + std::to_string(c); }

// -- The copies' windows ---------------------------------------------------------

void Caption(R& r, const Words& w, std::size_t i)
{
    // The pattern most handlers follow: the copy's number stands at i, and what is expected of it
    // begins at i + 1.
    const int c = r.Copy(w, i);
    r.Same("caption of " + Copy(c), r.desktop.Text(r.Main(c)), r.Arg(w, i + 1, "caption"));
}

void Pane(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.Same("pane of " + Copy(c), r.desktop.Text(PaneOf(r, c)), r.Arg(w, i + 1, "pane text"));
}

// Compares the size of the string in bytes, not characters, so a text with multi-byte characters
// counts for more than its visible length. The size is cast to long because SameNumber compares it
// with the long that r.Number reads.
void PaneLength(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.SameNumber("length in bytes of the pane's text in " + Copy(c),
                 static_cast<long>(r.desktop.Text(PaneOf(r, c)).size()), r.Number(w, i + 1, "length"));
}

// Compares the list of texts set during the last step, not the text the pane ends up with. A text
// that was set and replaced within the step therefore still shows up, as does the same text set
// twice.
void PaneTexts(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    HWND pane = PaneOf(r, c);
    std::string got, want;
    const auto& texts = r.desktop.EditTexts();
    // r.step.editTexts is the length the list had when the step began, so entries from that index
    // on belong to the step. With 4 texts before and 6 now, entries 4 and 5 are looked at. Texts
    // of other edit windows share the list and are filtered out by handle.
    for (std::size_t k = r.step.editTexts; k < texts.size(); ++k)
        if (texts[k].first == pane) got += (got.empty() ? "" : ", ") + Show(texts[k].second);
    // Quoting tells the keyword from a text: unquoted none means no text was set, while "none" in
    // quotes is a text that reads none.
    if (r.Has(w, i + 1, "none") && !w[i + 1].quoted) {
        want = "";
    } else {
        // Both sides are joined in the same way, so one string comparison checks texts, number and
        // order at once. An empty result means no words were given, which needs Show to return
        // something for an empty text as well.
        for (std::size_t k = i + 1; k < w.size(); ++k) want += (want.empty() ? "" : ", ") + Show(w[k].text);
        if (want.empty()) r.Error("expect pane-texts: the texts, or none");
    }
    r.SameText("texts set on the pane of " + Copy(c) + " during the last step", got.empty() ? "none" : got,
               want.empty() ? "none" : want);
}

// Merges two records of the desktop into one sequence: the texts set on edit windows and the
// showings of windows. Each showing carries the number of texts that had been set before it, and
// that number is what places it among the texts.
void PaneEvents(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    HWND pane = PaneOf(r, c);
    HWND main = r.Main(c);
    const auto& texts = r.desktop.EditTexts();
    const auto& showings = r.desktop.Showings();
    std::string got, want;
    const auto add = [](std::string& to, const std::string& event) { to += (to.empty() ? "" : ", ") + event; };
    // Showings placed before the step's first text index are skipped here. The merge below
    // advances on an exact match of the count, so one older entry left at next would block every
    // later showing.
    std::size_t next = 0;  // the next showing to place
    while (next < showings.size() && showings[next].second < r.step.editTexts) ++next;
    // Runs one past the last text, so that a showing which came after all the texts is still
    // placed. At that extra k there is no texts[k] to read, hence the bound test before the text
    // is added.
    for (std::size_t k = r.step.editTexts; k <= texts.size(); ++k) {
        // Showings with count k go in before text k. For a window shown before two texts are set
        // from index 0, k = 0 adds shown and then the first text, and k = 1 adds the second. The
        // test against r.step.showings drops a showing that has the right count but happened
        // before the step began.
        for (; next < showings.size() && showings[next].second == k; ++next)
            if (showings[next].first == main && next >= r.step.showings) add(got, "shown");
        if (k < texts.size() && texts[k].first == pane) add(got, Show(texts[k].second));
    }
    // The keyword counts when it is the sole word after the copy's number. In a longer list the
    // same word is taken as a text.
    if (r.Has(w, i + 1, "none") && !w[i + 1].quoted && w.size() == i + 2) {
        want = "none";
    } else {
        // An unquoted shown is the event, and a quoted "shown" is a text set on the pane. The
        // event is added bare while texts pass through Show, which is how the got side spells them
        // too.
        for (std::size_t k = i + 1; k < w.size(); ++k)
            add(want, !w[k].quoted && w[k].text == "shown" ? "shown" : Show(w[k].text));
        if (want.empty()) r.Error("expect pane-events: the events, or none");
    }
    r.SameText("texts set on the pane of " + Copy(c) + " and its window's showing, during the last step",
               got.empty() ? "none" : got, want);
}

// Asks for the caption recorded at the first showing, so a caption changed later does not affect
// the result. Use Caption for the present one.
void FirstCaption(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.Same("caption of " + Copy(c) + "'s window when it was first shown", r.desktop.FirstCaption(r.Main(c)),
           r.Arg(w, i + 1, "caption"));
}

void ClassLine(R& r, const Words& w, std::size_t i)
{
    r.SameText("class " + r.Arg(w, i, "class name"), r.desktop.ClassLine(w[i].text), r.Arg(w, i + 1, "class line"));
}

// Counts the blocks the desktop had to take back when the copy ended. While the copy runs there is
// no such count, so a running copy is reported as a mismatch before any number is compared.
void TakenBack(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    if (r.desktop.Running(c)) throw Mismatch{Copy(c) + " is still running"};
    r.SameNumber("blocks " + Copy(c) + " still held when it ended", static_cast<long>(r.desktop.BlocksTakenBack(c)),
                 r.Number(w, i + 1, "count"));
}

void PaneSelection(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.Same("selection in the pane of " + Copy(c), r.desktop.PaneSelection(c), r.Arg(w, i + 1, "text"));
}

// Shared by Checked and Unchecked, which differ in the wanted word alone. The command is looked up
// by its number, while the message repeats it as the scenario spelled it.
void CheckMark(R& r, const Words& w, std::size_t i, const char* want)
{
    const int c = r.Copy(w, i);
    const bool checked = r.desktop.Checked(c, static_cast<UINT>(r.Number(w, i + 1, "command")));
    r.SameText("check mark of item " + w[i + 1].text + " in " + Copy(c), checked ? "checked" : "unchecked", want);
}
void Checked(R& r, const Words& w, std::size_t i) { CheckMark(r, w, i, "checked"); }
void Unchecked(R& r, const Words& w, std::size_t i) { CheckMark(r, w, i, "unchecked"); }

// Joins the menu's entries with a newline after each one, the last included, so the expected text
// has to end in a newline too. Two entries A and B give "A\nB\n", and a menu without entries gives
// the empty text.
void MenuLines(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    std::string got;
    for (const std::string& line : r.desktop.MenuTexts(c)) got += line + "\n";
    r.Same("menu of " + Copy(c), got, r.Arg(w, i + 1, "menu lines"));
}

void Exit(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    // The order of the two tests matters for the message: a copy that still runs has no exit code
    // yet, and one that ended with the session has none at all. The number is compared once both
    // cases are ruled out.
    if (r.desktop.Running(c)) throw Mismatch{Copy(c) + " is still running"};
    if (r.desktop.EndedWithSession(c)) throw Mismatch{Copy(c) + " ended with the session, without an exit code"};
    r.SameNumber("exit code of " + Copy(c), r.desktop.ExitCode(c), r.Number(w, i + 1, "exit code"));
}

// Reduces the copy's state to one of two words, so a mismatch reads as running against ended. How
// the copy ended makes no difference here; Exit checks that.
void RunState(R& r, const Words& w, std::size_t i, const char* want)
{
    const int c = r.Copy(w, i);
    r.SameText(Copy(c), r.desktop.Running(c) ? "running" : "ended", want);
}
void Running(R& r, const Words& w, std::size_t i) { RunState(r, w, i, "running"); }
void Ended(R& r, const Words& w, std::size_t i) { RunState(r, w, i, "ended"); }

// The state's word comes from the transcript's own StateOf, so a scenario uses the same words here
// as the transcript does.
void WindowState(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.SameText("state of " + Copy(c) + "'s window", r.transcript.StateOf(r.Main(c)), r.Arg(w, i + 1, "state"));
}

// Joins four words with single spaces for comparison with a rectangle written as text. The words
// are not parsed as numbers, so they have to be spelled the way the rectangle is printed.
std::string FourWords(R& r, const Words& w, std::size_t i)
{
    return r.Arg(w, i, "x") + " " + r.Arg(w, i + 1, "y") + " " + r.Arg(w, i + 2, "width") + " " +
           r.Arg(w, i + 3, "height");
}

// The copy's number takes the word at i, so the four numbers start at i + 1. DialogPlace has no
// copy number and starts at i.
void WindowPlace(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    r.SameText("place of " + Copy(c) + "'s window (x y width height)", Transcript::Place(r.desktop.Rect(r.Main(c))),
               FourWords(r, w, i + 1));
}

void PaneSize(R& r, const Words& w, std::size_t i)
{
    const int c = r.Copy(w, i);
    // Width and height come from the differences of the edges, so the pane's position plays no
    // part: left 10 and right 310 give a width of 300. The result is compared as text, so 0300
    // would not match 300.
    const RECT rc = r.desktop.Rect(PaneOf(r, c));
    r.SameText("size of " + Copy(c) + "'s pane",
               std::to_string(rc.right - rc.left) + " " + std::to_string(rc.bottom - rc.top),
               r.Arg(w, i + 1, "width") + " " + r.Arg(w, i + 2, "height"));
}

// Tests the copy's main window, not the pane or a box it owns. Enabled and Disabled supply the
// wanted word.
void Enablement(R& r, const Words& w, std::size_t i, const char* want)
{
    const int c = r.Copy(w, i);
    r.SameText(Copy(c) + "'s window", r.desktop.IsEnabled(r.Main(c)) ? "enabled" : "disabled", want);
}
void Enabled(R& r, const Words& w, std::size_t i) { Enablement(r, w, i, "enabled"); }
void Disabled(R& r, const Words& w, std::size_t i) { Enablement(r, w, i, "disabled"); }

// Both windows are turned into names before they are compared, so a mismatch can be read without
// knowing handles. WindowRef may use up several words and moves i past them; i is this function's
// own copy, so the caller's index stays where it was.
void WhichWindow(R& r, const Words& w, std::size_t i, HWND got, const std::string& what)
{
    r.SameText(what, r.WindowName(got), r.WindowName(r.WindowRef(w, i)));
}
void Active(R& r, const Words& w, std::size_t i) { WhichWindow(r, w, i, r.desktop.Active(), "active window"); }
void FocusW(R& r, const Words& w, std::size_t i) { WhichWindow(r, w, i, r.desktop.FocusWindow(), "focus window"); }
void Front(R& r, const Words& w, std::size_t i) { WhichWindow(r, w, i, r.desktop.Front(), "window in front"); }

// Compares the front part of the z-order. With windows A, B and C from the front, the expectation
// A B passes, and A C fails because B stands in second place.
void ZOrder(R& r, const Words& w, std::size_t i)
{
    // Without any word both joined strings would stay empty and be equal, and the expectation
    // would pass without having checked anything.
    if (i >= w.size()) r.Error("expect z-order: the windows from the front");
    std::string got, want;
    const std::vector<HWND> order = r.desktop.ZOrder();
    std::size_t n = 0;
    // There is no step for i in the loop head because WindowRef moves it past each window's words,
    // of which there may be more than one. n counts windows, not words.
    for (; i < w.size(); ++n) {
        want += (want.empty() ? "" : ", ") + r.WindowName(r.WindowRef(w, i));
        // When the scenario names more windows than are visible, got stops growing while want goes
        // on, so the two differ and the expectation fails.
        if (n < order.size()) got += (got.empty() ? "" : ", ") + r.WindowName(order[n]);
    }
    if (got != want) {
        std::string all;
        // The message lists the whole order, not just the part compared, so that a window found
        // further back than expected can be seen.
        for (HWND h : order) all += (all.empty() ? "" : ", ") + r.WindowName(h);
        throw Mismatch{"the visible windows from the front\n  expected " + want + "\n  got      " +
                       (all.empty() ? "none" : all)};
    }
}

// -- The clipboard -----------------------------------------------------------------

void Clipboard(R& r, const Words& w, std::size_t i)
{
    const std::string& want = r.Arg(w, i, "clipboard text");
    // Tested first so that a clipboard without text gets its own message and is not mistaken for
    // one that holds an empty text.
    if (!r.desktop.ClipboardHasText()) throw Mismatch{"the clipboard holds no text; expected " + Show(want)};
    r.Same("clipboard text", r.desktop.ClipboardText(), want);
}

// Reached by the two-word name `clipboard none`, which FindEntry prefers to `clipboard` because it
// takes the longest name. A text that is there is put into the message.
void NoClipboardText(R& r, const Words&, std::size_t)
{
    r.SameText("clipboard text", r.desktop.ClipboardHasText() ? "text " + Show(r.desktop.ClipboardText()) : "none",
               "none");
}

// Compares the block itself, with its NUL and whatever follows it, where Clipboard compares the
// text. Use it when the block's exact contents matter.
void ClipboardBlock(R& r, const Words& w, std::size_t i)
{
    r.Same("clipboard's text block, every byte", r.desktop.ClipboardBlock(), r.Arg(w, i, "bytes"));
}

void ClipboardData(R& r, const Words& w, std::size_t i)
{
    const std::string& f = r.Arg(w, i, "format");
    // The format is text, bitmap or a number. The messages below keep the word the scenario used,
    // so 0x200 is reported as 0x200.
    const UINT format = f == "text" ? CF_TEXT : f == "bitmap" ? CF_BITMAP : static_cast<UINT>(r.Number(w, i, "format"));
    // A format that is absent gets its own message; otherwise it could not be told from a block
    // with no bytes in it.
    if (!r.desktop.ClipboardHas(format)) throw Mismatch{"the clipboard holds no data of format " + f};
    r.Same("every byte of the clipboard's block of format " + f, r.desktop.ClipboardBytes(format),
           r.Arg(w, i + 1, "bytes"));
}

// Counts the bytes of the block, not the length of the text. A block holding just abc and its NUL
// is 4 bytes.
void ClipboardSize(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("size of the clipboard's text block", static_cast<long>(r.desktop.ClipboardBlock().size()),
                 r.Number(w, i, "size"));
}

// Asks whether the format is present and nothing more. ClipboardData checks the contents as well.
void ClipboardHas(R& r, const Words& w, std::size_t i)
{
    const std::string& f = r.Arg(w, i, "format");
    const UINT format = f == "text" ? CF_TEXT : f == "bitmap" ? CF_BITMAP : static_cast<UINT>(r.Number(w, i, "format"));
    r.SameText("clipboard format " + f, r.desktop.ClipboardHas(format) ? "present" : "absent", "present");
}

void ClipboardOwner(R& r, const Words& w, std::size_t i)
{
    r.SameText("owner of the clipboard", r.WindowName(r.desktop.ClipboardOwner()), r.WindowName(r.WindowRef(w, i)));
}

// Gives each format one spelling, so that both sides of ClipboardFormats can be compared as text.
// CF_TEXT is 1, so a scenario that writes 1 and one that writes text both end up with text, and
// 0x200 becomes 512.
std::string FormatName(UINT f) { return f == CF_TEXT ? "text" : f == CF_BITMAP ? "bitmap" : std::to_string(f); }

// Compares the complete list, in the order the desktop returns it; neither side is sorted here. A
// format missing from the scenario fails the check just as an extra one does.
void ClipboardFormats(R& r, const Words& w, std::size_t i)
{
    std::string got, want;
    for (UINT f : r.desktop.ClipboardFormats()) got += (got.empty() ? "" : " ") + FormatName(f);
    // The words text, bitmap and none are kept as they are, and others are read as numbers and
    // respelled by FormatName. With no words at all want stays empty, which cannot match, because
    // got is at least none.
    for (; i < w.size(); ++i) {
        const std::string& f = w[i].text;
        want +=
            (want.empty() ? "" : " ") +
            (f == "text" || f == "bitmap" || f == "none" ? f : FormatName(static_cast<UINT>(r.Number(w, i, "format"))));
    }
    r.SameText("formats on the clipboard", got.empty() ? "none" : got, want);
}

// Compares handles, not contents: a block replaced by another with the same text counts as changed
// unless the handle is the same.
void ClipboardHandle(R& r, const Words& w, std::size_t i)
{
    const std::string& want = r.Arg(w, i, "same or changed");
    if (want != "same" && want != "changed") r.Error("expect clipboard-handle: same or changed, not " + want);
    // r.step.clipText is the handle noted before the last step. A null handle now counts as
    // changed even if there was none before either, so same also promises that there is a text
    // block.
    HANDLE now = r.desktop.ClipboardHandle(CF_TEXT);
    r.SameText("the clipboard's text block against the one before the last step",
               now && now == r.step.clipText ? "same" : "changed", want);
}

// -- Boxes and requests --------------------------------------------------------------

void CheckBox(R& r, const Words& w, std::size_t i, const sim::BoxRecord& box, const std::string& name)
{
    // Shared by OpenBox and ShownBox. The box's text is required and comes first; the parts after
    // it are optional and may come in any order.
    r.Same("text of " + name, box.text, r.Arg(w, i, "box text"));
    // The rest are pairs of a key and one word, hence the step of two. That holds for owner too:
    // its value is compared as text with the window's name or none, and is not read by WindowRef.
    for (i = i + 1; i < w.size(); i += 2) {
        const std::string& key = w[i].text;
        const std::string& value = r.Arg(w, i + 1, "value");
        if (key == "caption")
            r.Same("caption of " + name, box.caption, value);
        else if (key == "icon")
            r.SameText("icon of " + name, Transcript::Icon(box.style), value);
        else if (key == "owner")
            r.SameText("owner of " + name, box.owner ? r.WindowName(box.owner) : "none", value);
        else if (key == "copy")
            r.SameNumber("copy that opened " + name, box.copy, r.Number(w, i + 1, "copy"));
        else
            r.Error("expect box: unknown part " + key);
    }
}

void OpenBox(R& r, const Words& w, std::size_t i)
{
    const sim::BoxRecord* box = r.desktop.OpenBox();
    // OpenBox returns null when no box is open, and CheckBox takes a reference, so the test has to
    // come before the call.
    if (!box) throw Mismatch{"no message box is open"};
    CheckBox(r, w, i, *box, "the open message box");
}

// Picks a record by the number a scenario gives it, counting from 1, and reports a number outside
// the list as a mismatch. The result refers into the list that was passed in, so it must not
// outlive that list.
template <typename T>
const T& Nth(R& r, const std::vector<T>& records, const Words& w, std::size_t i, const char* what)
{
    const long n = r.Number(w, i, what);
    // Tested while n is still signed: 0 or a negative number would become a huge index in the cast
    // below. With 2 boxes so far, asking for box 3 says that it never happened and that there were
    // 2.
    if (n < 1 || n > static_cast<long>(records.size()))
        throw Mismatch{std::string(what) + " " + std::to_string(n) + " never happened (" +
                       std::to_string(records.size()) + " so far)"};
    return records[static_cast<std::size_t>(n - 1)];
}

void ShownBox(R& r, const Words& w, std::size_t i)
{
    // The number may name a box that has already been answered, since the whole record is
    // searched. OpenBox looks at the one still open.
    const sim::BoxRecord& box = Nth(r, r.desktop.Boxes(), w, i, "message box");
    CheckBox(r, w, i + 1, box, "message box " + w[i].text);
}

void NoBox(R& r, const Words&, std::size_t)
{
    // Shows the text of the box in the message, which is usually enough to tell where an
    // unexpected one came from.
    if (const sim::BoxRecord* box = r.desktop.OpenBox()) throw Mismatch{"a message box is open: " + Show(box->text)};
}

void Boxes(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("message boxes shown so far", static_cast<long>(r.desktop.Boxes().size()), r.Number(w, i, "count"));
}

void Pastes(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("paste requests so far", static_cast<long>(r.desktop.Pastes().size()), r.Number(w, i, "count"));
}

void Paste(R& r, const Words& w, std::size_t i)
{
    // Nth has checked the number by the time the messages use w[i]. The target is compared as text
    // with the name the desktop recorded.
    const sim::PasteRecord& p = Nth(r, r.desktop.Pastes(), w, i, "paste request");
    r.SameText("target of paste request " + w[i].text, p.to, r.Arg(w, i + 1, "target"));
    // The maker of the request is optional. Without the word from, the target alone is checked.
    if (r.Has(w, i + 2, "from"))
        r.SameNumber("copy that made paste request " + w[i].text, p.copy, r.Number(w, i + 3, "copy"));
}

// Accepts the names in the map and otherwise a number. Base 0 lets strtol read the usual C forms,
// so 0x2 and 2 are the same command and a leading 0 means octal.
long HelpCommand(R& r, const std::string& s)
{
    static const std::map<std::string, long> names = {
        {"HELP_CONTEXT", HELP_CONTEXT},       {"HELP_QUIT", HELP_QUIT}, {"HELP_CONTENTS", HELP_CONTENTS},
        {"HELP_HELPONHELP", HELP_HELPONHELP}, {"HELP_KEY", HELP_KEY},   {"HELP_PARTIALKEY", HELP_PARTIALKEY}};
    auto it = names.find(s);
    if (it != names.end()) return it->second;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 0);
    // A number must use up the whole word, so 2x is refused. The empty word needs a test of its
    // own, because there strtol stops at the NUL and *end alone would look like success.
    if (s.empty() || *end) r.Error("unknown help command " + s);
    return v;
}

void Helps(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("help requests so far", static_cast<long>(r.desktop.Help().size()), r.Number(w, i, "count"));
}

// Reads three fixed words, the request's number, its file and its command, and then optional pairs
// for key, data and window. Parts that the scenario leaves out are not checked.
void Help(R& r, const Words& w, std::size_t i)
{
    const sim::HelpRecord& h = Nth(r, r.desktop.Help(), w, i, "help request");
    // Kept under a name of its own because the loop below moves i, after which w[i] is no longer
    // the request's number.
    const std::string n = w[i].text;
    const std::string& file = r.Arg(w, i + 1, "help file");
    // Unquoted none expects a request made without a file. In quotes it is compared as a file's
    // name like any other.
    if (!w[i + 1].quoted && file == "none")
        r.SameText("help file of request " + n, h.hasFile ? Show(h.file) : "none", "none");
    else
        r.Same("help file of request " + n, h.file, file);
    // Both sides are compared as numbers, so a request may be described by name or by value
    // whichever way the program made it.
    r.SameNumber("help command of request " + n, static_cast<long>(h.command),
                 HelpCommand(r, r.Arg(w, i + 2, "help command")));
    for (i = i + 3; i + 1 < w.size(); i += 2) {
        if (w[i].text == "key")
            r.Same("keyword of help request " + n, h.key, w[i + 1].text);
        else if (w[i].text == "data")
            r.SameNumber("data of help request " + n, static_cast<long>(h.data), r.Number(w, i + 1, "data"));
        else if (w[i].text == "window") {
            // A window can take more than one word, so it is read with an index of its own, which
            // WindowRef leaves on the first word after it.
            std::size_t k = i + 1;
            r.SameText("window of help request " + n, r.WindowName(h.window), r.WindowName(r.WindowRef(w, k)));
            // Makes up for the loop's step of two. If window stands at 5 and its reference fills 6
            // and 7, k is 8, i becomes 6, and the step brings it to 8, the next key.
            i = k - 2;
        } else
            r.Error("expect help: unknown part " + w[i].text);
    }
}

// -- Files ----------------------------------------------------------------------------

void Ini(R& r, const Words& w, std::size_t i)
{
    const std::string& file = r.Arg(w, i, "settings file");
    const std::string& section = r.Arg(w, i + 1, "section");
    const std::string& key = r.Arg(w, i + 2, "key");
    const std::string& want = r.Arg(w, i + 3, "value");
    char buffer[1024];
    // The default returned for a missing key is a one-character string that settings do not
    // normally contain. An empty default would make a missing key look the same as a key with an
    // empty value.
    GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", buffer, sizeof buffer, file.c_str());
    const std::string got = buffer;
    // Unquoted absent expects the key to be missing; in quotes it is a value. If the key is there
    // after all, its value goes into the message.
    if (!w[i + 3].quoted && want == "absent")
        r.SameText("key " + section + "/" + key, got == "\x01" ? "absent" : Show(got), "absent");
    else if (got == "\x01")
        throw Mismatch{"key " + section + "/" + key + " is absent; expected " + Show(want)};
    else
        r.Same("key " + section + "/" + key, got, want);
}

void FileBytes(R& r, const Words& w, std::size_t i)
{
    // The path is taken relative to the desktop's root. Binary mode keeps line ends as they are,
    // so a file with CR LF has to be expected with CR LF.
    std::ifstream in(r.desktop.Root() + "/" + r.Arg(w, i, "path"), std::ios::binary);
    if (!in) throw Mismatch{"no file " + w[i].text};
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named got rather than a string.
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r.Same("file " + w[i].text, got, r.Arg(w, i + 1, "file bytes"));
}

// Judges existence by whether the file opens for reading, under the same root as FileBytes.
void NoFile(R& r, const Words& w, std::size_t i)
{
    std::ifstream in(r.desktop.Root() + "/" + r.Arg(w, i, "path"), std::ios::binary);
    if (in) throw Mismatch{"the file " + w[i].text + " exists"};
}

// -- Other programs' windows ------------------------------------------------------------

// A window and a message: the window's words, then the message's name or number.
struct Receiver {
    HWND window;
    std::string name;
    UINT message;
    // Index of the first word after the message, where the caller's own words begin. The message's
    // word is therefore w[next - 1], which the callers use in their messages.
    std::size_t next;
};

// Splits words of varying number: in `1 pane WM_INITMENUPOPUP 2` WindowRef takes the first two,
// the message is the third, and next points at the 2.
Receiver ReadReceiver(R& r, const Words& w, std::size_t i)
{
    const std::size_t first = i;
    HWND h = r.WindowRef(w, i);
    // WindowRef can yield null, as it does where `none` is allowed for a window, but no messages
    // can be looked up for that.
    if (!h) r.Error("expect received needs a window");
    std::string name;
    for (std::size_t k = first; k < i; ++k) name += (k > first ? " " : "") + w[k].text;
    const UINT m = r.Message(r.Arg(w, i, "message"));
    return Receiver{h, name, m, i + 1};
}

// Serves both the count for the whole run and the one for the last step. since is a moment, and
// records later than it are counted.
void CountReceived(R& r, const Words& w, std::size_t i, unsigned long since)
{
    const Receiver x = ReadReceiver(r, w, i);
    long count = 0;
    // The test yields 0 or 1, which is added to the count. The comparison is strict: a record made
    // at the very moment since belongs to the time before the step. With since 0, records with a
    // moment of 1 or more count, which for Received means the whole run.
    for (const sim::Received& rec : r.desktop.ReceivedBy(x.window))
        count += rec.message == x.message && rec.moment > since;
    r.SameNumber(r.WindowName(x.window) + ": " + w[x.next - 1].text + " messages received" +
                     (since ? " during the last step" : ""),
                 count, r.Number(w, x.next, "count"));
}
void Received(R& r, const Words& w, std::size_t i) { CountReceived(r, w, i, 0); }
void ReceivedInStep(R& r, const Words& w, std::size_t i) { CountReceived(r, w, i, r.step.moment); }

void LastReceived(R& r, const Words& w, std::size_t i)
{
    const Receiver x = ReadReceiver(r, w, i);
    const sim::Received* last = nullptr;
    // Goes through the whole list and keeps overwriting, so last ends on the latest entry that
    // carries this message, whatever other messages came after it.
    for (const sim::Received& rec : r.desktop.ReceivedBy(x.window))
        if (rec.message == x.message) last = &rec;
    const std::string what = w[x.next - 1].text;
    if (!last) throw Mismatch{r.WindowName(x.window) + " never received " + what};
    std::size_t k = x.next;
    // ParamText moves k past the words it reads, so the two calls have to stay separate statements
    // in this order. As arguments of one call they could be evaluated either way round, and the
    // parameters would be swapped.
    const std::string wp = r.ParamText(w, k);
    const std::string lp = r.ParamText(w, k);
    // lParam is cast to WPARAM so that both parameters go through the same ParamOf, which has to
    // spell them as ParamText spells the scenario's words.
    r.SameText("parameters of the last " + what + " received by " + r.WindowName(x.window),
               r.ParamOf(last->wParam) + " " + r.ParamOf(static_cast<WPARAM>(last->lParam)), wp + " " + lp);
}

// Compares the result through the same pair, ParamOf and ParamText, as the parameters of a
// message, so a result that is a window can be named instead of given as a number.
void Result(R& r, const Words& w, std::size_t i)
{
    std::size_t k = i;
    r.SameText("result of the last send", r.ParamOf(static_cast<WPARAM>(r.desktop.LastSendResult())),
               r.ParamText(w, k));
}

// Checks the latest of the program's reads. An entry that begins with = holds the text found after
// that sign; other entries stand for a read that gave no text.
void Read(R& r, const Words& w, std::size_t i)
{
    HWND h = r.Foreign(r.Arg(w, i, "window"));
    const std::vector<std::string>& reads = r.desktop.ReadsBy(h);
    // reads.back() below needs at least one entry, and a program that has not looked yet deserves
    // its own message.
    if (reads.empty()) throw Mismatch{w[i].text + " never read the clipboard"};
    const std::string& want = r.Arg(w, i + 1, "text, no-text or cannot-open");
    const std::string& got = reads.back();
    if (w[i + 1].quoted) {
        // The first character decides whether a text was read at all. An entry =neko passes on to
        // the comparison as neko, and a lone = is an empty text, which is not the same as no text.
        if (got[0] != '=') throw Mismatch{w[i].text + " read no text: " + got + "; expected " + Show(want)};
        r.Same("the text " + w[i].text + " read last", got.substr(1), want);
    } else {
        // Translates the scenario's words into the phrases of Transcript::ReadText. The two must
        // stay in step: if a phrase changes there, it has to change here. A word that is neither
        // leaves spelled empty and is reported as a mistake in the scenario.
        const std::string spelled = want == "no-text" ? "(no text)" : want == "cannot-open" ? "(cannot open)" : "";
        if (spelled.empty()) r.Error("expect read: a quoted text, no-text or cannot-open, not " + want);
        r.SameText("what " + w[i].text + " read last", Transcript::ReadText(got), spelled);
    }
}

// Counts each look at the clipboard, including those that found no text or could not open it,
// since these are entries of the same list.
void Reads(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("reads of the clipboard by " + w[i].text,
                 static_cast<long>(r.desktop.ReadsBy(r.Foreign(r.Arg(w, i, "window"))).size()),
                 r.Number(w, i + 1, "count"));
}

// -- The file chooser -----------------------------------------------------------------------

const sim::ChooserRecord& LastChooser(R& r)
{
    // back() must not be called on an empty list, so a chooser that was not opened is reported
    // first. The record stays available after the chooser has closed.
    if (r.desktop.Choosers().empty()) throw Mismatch{"the file chooser was never opened"};
    return r.desktop.Choosers().back();
}

// The first word selects one field of the last chooser's record, and the word at v is what it
// should be. One expectation checks one field.
void Chooser(R& r, const Words& w, std::size_t i)
{
    const std::string& field = r.Arg(w, i, "field of the chooser's record");
    const sim::ChooserRecord& c = LastChooser(r);
    const std::size_t v = i + 1;
    if (field == "title") {
        // A record without a title reads as (none), so that it can be told from one whose title is
        // the empty text. The default extension below is treated the same way.
        r.Same("chooser's title", c.hasTitle ? c.title : "(none)", r.Arg(w, v, "title"));
    } else if (field == "filter") {
        // The filter's strings, labels and patterns in turn, are joined with a bar between them: a
        // label Text and a pattern *.txt give Text|*.txt.
        std::string got;
        for (const std::string& f : c.filter) got += (got.empty() ? "" : "|") + f;
        r.Same("chooser's filter (label|pattern|...)", got, r.Arg(w, v, "filter"));
    } else if (field == "index") {
        r.SameNumber("chooser's nFilterIndex", static_cast<long>(c.filterIndex), r.Number(w, v, "index"));
    } else if (field == "size") {
        r.SameNumber("chooser's lStructSize", static_cast<long>(c.structSize), r.Number(w, v, "size"));
    } else if (field == "max-file") {
        r.SameNumber("chooser's nMaxFile", static_cast<long>(c.maxFile), r.Number(w, v, "size"));
    } else if (field == "max-title") {
        r.SameNumber("chooser's nMaxFileTitle", static_cast<long>(c.maxFileTitle), r.Number(w, v, "size"));
    } else if (field == "flags") {
        // Both sides are written in hexadecimal, so a mismatch shows the flags in a form where
        // single bits can be compared, however the scenario wrote the number.
        r.SameText("chooser's Flags", HexNumber(c.flags),
                   HexNumber(static_cast<unsigned long>(r.Number(w, v, "flags"))));
    } else if (field == "default-extension") {
        r.Same("chooser's default extension", c.hasDefExt ? c.defExt : "(none)", r.Arg(w, v, "extension"));
    } else if (field == "first-byte") {
        r.SameNumber("first byte of the chooser's file buffer", c.fileFirstByte, r.Number(w, v, "byte"));
    } else if (field == "owner") {
        // WindowRef moves the index it is given, and v is const, so it gets a copy.
        std::size_t k = v;
        r.SameText("owner of the chooser", r.WindowName(c.owner), r.WindowName(r.WindowRef(w, k)));
    } else if (field == "deviations") {
        // Everything the desktop objected to in the record is joined into one line; an empty list
        // reads as none, the value a scenario would normally expect.
        std::string got;
        for (const std::string& d : c.deviations) got += (got.empty() ? "" : "; ") + d;
        r.SameText("what the chooser would not take as given", got.empty() ? "none" : got, r.Arg(w, v, "none"));
    } else if (field == "open") {
        // This field takes no value word: the expectation is that the last chooser is still open.
        r.SameText("the chooser", c.open ? "open" : "closed", "open");
    } else {
        r.Error("expect chooser: unknown field " + field);
    }
}

// Names the copy whose instance handle the record carries, so that a mismatch shows which copy's
// handle was used and not two bare numbers.
void ChooserInstance(R& r, const Words& w, std::size_t i)
{
    const sim::ChooserRecord& c = LastChooser(r);
    const std::string& want = r.Arg(w, i, "copy or none");
    // Both sides go through this function. Copies are tried from 1 upwards, so if two had the same
    // handle, the lower number would stand for both. A handle that belongs to no copy is shown by
    // its value.
    const auto copyOf = [&](HINSTANCE h) {
        if (!h) return std::string("none");
        for (int n = 1; n <= r.desktop.Copies(); ++n)
            if (r.desktop.Instance(n) == h) return "copy " + std::to_string(n) + "'s instance";
        return "the unknown instance " + HexNumber(reinterpret_cast<std::uintptr_t>(h));
    };
    // none is handled before r.Copy is called, since that reads the word as a copy's number.
    r.SameText("hInstance of the chooser's record", copyOf(c.instance),
               want == "none" ? "none" : copyOf(r.desktop.Instance(r.Copy(w, i))));
}

void ChooserUses(R& r, const Words& w, std::size_t i)
{
    r.SameNumber("uses of the file chooser", static_cast<long>(r.desktop.Choosers().size()), r.Number(w, i, "count"));
}

// -- Dialog boxes ------------------------------------------------------------------------------

HWND OpenDialog(R& r)
{
    HWND d = r.desktop.OpenDialog();
    // Makes a missing dialog box a Mismatch here, so the dialog expectations that call this can
    // use the handle without a test. NoDialog asks the desktop directly because for it null is the
    // good case.
    if (!d) throw Mismatch{"no dialog box is open"};
    return d;
}

void DialogCaption(R& r, const Words& w, std::size_t i)
{
    r.Same("caption of the dialog box", r.desktop.Text(OpenDialog(r)), r.Arg(w, i, "caption"));
}

void DialogPlace(R& r, const Words& w, std::size_t i)
{
    r.SameText("place of the dialog box (x y width height)", Transcript::Place(r.desktop.Rect(OpenDialog(r))),
               FourWords(r, w, i));
}

void DialogControls(R& r, const Words& w, std::size_t i)
{
    std::string got;
    // As with the menu, each line ends in a newline, the last one too, and the expected text needs
    // the same ending.
    for (const std::string& c : r.desktop.DialogControls(OpenDialog(r))) got += c + "\n";
    r.Same("controls of the dialog box", got, r.Arg(w, i, "control lines"));
}

// Controls are counted from 1 in the order Children returns them, so a label without a distinctive
// id can be named as well.
void DialogControl(R& r, const Words& w, std::size_t i)
{
    const std::vector<HWND> controls = r.desktop.Children(OpenDialog(r));
    const long n = r.Number(w, i, "control's place");
    // A place outside the list is reported through r.Error as a mistake in the scenario and not as
    // a Mismatch. The indexing below relies on r.Error not returning.
    if (n < 1 || n > static_cast<long>(controls.size()))
        r.Error("the dialog box has " + std::to_string(controls.size()) + " controls, no control " + std::to_string(n));
    const std::string got = r.desktop.Text(controls[static_cast<std::size_t>(n - 1)]);
    const std::string what = "text of control " + std::to_string(n) + " of the dialog box";
    const std::string& want = r.Arg(w, i + 1, "text or not-empty");
    // Unquoted not-empty is for texts that vary or do not matter; in quotes it is compared
    // literally.
    if (!w[i + 1].quoted && want == "not-empty")
        r.SameText(what, got.empty() ? "empty" : "not empty", "not empty");
    else
        r.Same(what, got, want);
}

// Builds the full name the focused control should have, from the dialog's own name and the id. It
// depends on WindowName calling a control by its dialog's name, the word button and its id, so a
// change of that wording has to be made here too.
void DialogFocus(R& r, const Words& w, std::size_t i)
{
    const std::string name = r.WindowName(OpenDialog(r));  // "copy N dialog box"
    r.SameText("focus in the dialog box", r.WindowName(r.desktop.FocusWindow()),
               name + " button " + r.Arg(w, i, "control id"));
}

// Written in hexadecimal on both sides, as with the chooser's flags, so that differing style bits
// can be seen.
void DialogStyle(R& r, const Words& w, std::size_t i)
{
    r.SameText("style of the dialog box", HexNumber(r.desktop.Style(OpenDialog(r))),
               HexNumber(static_cast<unsigned long>(r.Number(w, i, "style"))));
}

void DialogOwner(R& r, const Words& w, std::size_t i)
{
    r.SameText("owner of the dialog box", r.WindowName(r.desktop.Owner(OpenDialog(r))),
               r.WindowName(r.WindowRef(w, i)));
}

void NoDialog(R& r, const Words&, std::size_t)
{
    if (r.desktop.OpenDialog()) throw Mismatch{"a dialog box is open"};
}

// -- The desktop's records -------------------------------------------------------------------------

void LogLine(R& r, const Words& w, std::size_t i, bool want)
{
    const std::string& part = r.Arg(w, i, "text of a log line");
    bool found = false;
    // Looks for the text anywhere in a line, not for a whole line. Once it is found, the remaining
    // lines are no longer searched.
    for (const std::string& line : r.desktop.Log()) found = found || line.find(part) != std::string::npos;
    // One test serves both directions: Log wants the text found and NoLog wants it missing. The
    // message follows from what was found, so it states the fact that went against the scenario.
    if (found != want) throw Mismatch{(found ? "the call log holds " : "no line of the call log holds ") + Show(part)};
}
void Log(R& r, const Words& w, std::size_t i) { LogLine(r, w, i, true); }

// Gives each word the range of places where it occurs and then requires the ranges to follow one
// another without overlap. It is not enough that each text occurs once in the right order.
void LogOrder(R& r, const Words& w, std::size_t i)
{
    if (w.size() < i + 2) r.Error("expect log-order: two texts or more, in their order");
    const std::vector<std::string>& log = r.desktop.Log();
    // Places: line n of the log is 2n + 1; a write of the settings file that
    // came after n lines is 2n, between line n - 1 and line n.
    struct Span {
        // The first and the last place where the word was found. first is compared with the word
        // before it, and last with the word after it.
        std::size_t first = 0, last = 0;
        std::string line;  // what stands at first and at last, for the message
        std::string lastLine;
    };
    std::vector<Span> spans;
    for (std::size_t k = i; k < w.size(); ++k) {
        Span span;
        bool found = false;
        // Places must be passed in rising order, as both loops below do with lists kept in order:
        // the first call sets first, and each call overwrites last.
        const auto at = [&](std::size_t place, const std::string& text) {
            if (!found) span.first = place, span.line = text;
            span.last = place, span.lastLine = text;
            found = true;
        };
        if (!w[k].quoted && w[k].text == "settings-written") {
            for (const sim::SettingsWrite& s : r.desktop.SettingsWrites())
                at(2 * s.logLine, "settings file " + s.file + ": [" + s.section + "] " + s.key + "=" + s.value);
        } else {
            // Does not stop at the first hit, because the last one is needed as well.
            for (std::size_t n = 0; n < log.size(); ++n)
                if (log[n].find(w[k].text) != std::string::npos) at(2 * n + 1, log[n]);
        }
        // A word that occurs nowhere has no range, and leaving it at 0 would give a misleading
        // order, so it fails here with its own message.
        if (!found)
            throw Mismatch{w[k].quoted ? "no line of the call log holds " + Show(w[k].text)
                                       : std::string("the settings file was never written")};
        spans.push_back(span);
    }
    for (std::size_t k = 1; k < spans.size(); ++k)
        if (spans[k - 1].last >= spans[k].first)
            throw Mismatch{"out of order: " + Show(w[i + k].text) + " first at\n  " + Show(spans[k].line) +
                           "\n  before or at the last of " + Show(w[i + k - 1].text) + ",\n  " +
                           Show(spans[k - 1].lastLine)};
}

// Passes when the log is empty as well, so it is worth pairing with a check that the action in
// question took place.
void NoLog(R& r, const Words& w, std::size_t i) { LogLine(r, w, i, false); }

// Lists everything the desktop objected to during the run, one per line. An empty list reads as
// none, so a failure shows all the objections at once.
void Deviations(R& r, const Words& w, std::size_t i)
{
    std::string got;
    for (const std::string& d : r.desktop.Deviations()) got += d + "\n";
    r.SameText("what the desktop would not take as given", got.empty() ? "none" : got, r.Arg(w, i, "none"));
}

// The section shared by the whole table. ReferenceTable is asked for a section by its text, so a
// change here has to reach whoever asks for it.
constexpr const char* kX = "expectations";

// Each handler is called with the index of the word after its entry's name, so `chooser instance`
// starts one word later than `chooser`. Since the longest name wins, instance and uses cannot
// serve as fields of Chooser. The bars in args and descriptions are escaped because they are
// printed inside cells of a Markdown table, where a bare bar would end the cell.
const Entry kTable[] = {
    {kX, "caption", "N TEXT", Caption, "copy N's main window has that caption"},
    {kX, "pane", "N TEXT", Pane, "copy N's pane holds exactly TEXT"},
    {kX, "pane-length", "N BYTES", PaneLength, "the pane's text is that many bytes long"},
    {kX, "pane-selection", "N TEXT", PaneSelection, "the pane's selection is TEXT"},
    {kX, "pane-texts", "N TEXT...\\|none", PaneTexts,
     "the texts set on the pane during the last step, in order (a step: the last command that is not an "
     "expectation, or a batch from `together` to `end`)"},
    {kX, "pane-events", "N EVENT...\\|none", PaneEvents,
     "as `pane-texts`, with the unquoted word `shown` where copy N's main window became visible during the step: "
     "`expect pane-events 1 shown \"\" \"neko\"` after `start` (the window was shown before the pane got a "
     "text)"},
    {kX, "first-caption", "N TEXT", FirstCaption, "the caption copy N's main window had when it was first shown"},
    {kX, "class", "NAME TEXT", ClassLine,
     "the registered class, as one line: `style 0, extra 0 0, icon ICON1, cursor IDC_ARROW, brush WHITE_BRUSH, "
     "menu MainMenu`"},
    {kX, "checked", "N COMMAND", Checked, "the menu item bears a check mark"},
    {kX, "unchecked", "N COMMAND", Unchecked, "the menu item bears none"},
    {kX, "menu", "N TEXT", MenuLines,
     "the menu, one line per entry: popup text; `popup\\|item\\|id`; `popup\\|-` for a separator; an entry that is "
     "grayed, inactive or right-aligned ends in ` GRAYED`, ` INACTIVE`, ` HELP` (use a heredoc)"},
    {kX, "clipboard", "TEXT", Clipboard, "the clipboard's text up to its NUL is TEXT"},
    {kX, "clipboard none", "", NoClipboardText, "there is no text on the clipboard"},
    {kX, "clipboard-block", "TEXT", ClipboardBlock, "every byte of the text block, NUL included (`\"abc\\0\"`)"},
    {kX, "clipboard-size", "N", ClipboardSize, "the text block is N bytes"},
    {kX, "clipboard-data", "FORMAT TEXT", ClipboardData,
     "every byte of the block of that format (`text`, `bitmap` or a number): `expect clipboard-data 0x200 "
     "\"\\x01\\x02\\x03\"`"},
    {kX, "clipboard-has", "text\\|bitmap\\|N", ClipboardHas, "the clipboard holds that format"},
    {kX, "clipboard-formats", "FORMAT...\\|none", ClipboardFormats,
     "the formats on the clipboard, all of them, in rising order (`text`, `bitmap` or a number)"},
    {kX, "clipboard-owner", "W", ClipboardOwner, "the window that emptied the clipboard last (or `none`)"},
    {kX, "clipboard-handle", "same\\|changed", ClipboardHandle,
     "the text block is the same handle as before the last step, or another (or none)"},
    {kX, "box", "TEXT [caption TEXT] [icon hand\\|exclamation\\|none] [owner none] [copy N]", OpenBox,
     "the open message box (the last opened) shows TEXT, and so on"},
    {kX, "shown-box", "I TEXT [caption ...] [icon ...] [owner ...] [copy N]", ShownBox,
     "the I-th message box shown in the run, open or answered"},
    {kX, "no-box", "", NoBox, "no message box is open"},
    {kX, "boxes", "N", Boxes, "N message boxes were shown so far"},
    {kX, "paste", "I TARGET [from N]", Paste,
     "the I-th paste request (WM_PASTE posted) went to TARGET (`notepad`, `copy 1 main window`, `copy 1 pane`, `no "
     "window`)"},
    {kX, "pastes", "N", Pastes, "N paste requests so far"},
    {kX, "help", "I FILE\\|none COMMAND [key TEXT] [data N] [window W]", Help,
     "the I-th help request (`HELP_QUIT`, `HELP_CONTENTS`, `HELP_HELPONHELP`, `HELP_PARTIALKEY` or a number)"},
    {kX, "helps", "N", Helps, "N help requests so far"},
    {kX, "ini", "FILE SECTION KEY TEXT\\|absent", Ini,
     "the settings file's key, read as the profile functions read it"},
    {kX, "file", "PATH TEXT", FileBytes, "a file's whole bytes"},
    {kX, "no-file", "PATH", NoFile, "the file does not exist"},
    {kX, "exit", "N CODE", Exit, "the copy ended with CODE"},
    {kX, "running", "N", Running, "the copy still runs"},
    {kX, "ended", "N", Ended, "the copy ended"},
    {kX, "state", "N normal\\|minimized\\|maximized\\|hidden", WindowState, "copy N's main window"},
    {kX, "place", "N X Y W H", WindowPlace, "its outer rectangle in screen coordinates"},
    {kX, "pane-size", "N W H", PaneSize, "the pane's size"},
    {kX, "active", "W", Active, "the active window (a window as above, or `none`)"},
    {kX, "focus", "W", FocusW, "the focus window"},
    {kX, "front", "W", Front, "the window in front"},
    {kX, "z-order", "W...", ZOrder,
     "the visible top-level windows, from the front, begin with these (`expect z-order 1 notepad`: notepad is next "
     "below copy 1)"},
    {kX, "received", "W MESSAGE COUNT", Received,
     "the window W (another program's, or a copy's: `1`, `1 pane`) received that many of MESSAGE so far, sent "
     "or posted (a name such as `WM_DRAWCLIPBOARD`, `WM_INITMENUPOPUP`, or a number)"},
    {kX, "received-in-step", "W MESSAGE COUNT", ReceivedInStep, "as many during the last step"},
    {kX, "last-received", "W MESSAGE WP LP", LastReceived,
     "the parameters of the last one: numbers or windows (`0 0`, `copy 1 viewer2`)"},
    {kX, "result", "VALUE", Result, "the last `send` returned VALUE (a number, or a window)"},
    {kX, "read", "NAME TEXT\\|no-text\\|cannot-open", Read,
     "what another program's window (a viewer that reads, an editor on WM_PASTE) found on the clipboard the last "
     "time it looked: TEXT, no text, or a clipboard it could not open"},
    {kX, "reads", "NAME N", Reads, "it looked N times"},
    {kX, "taken-back", "N COUNT", TakenBack,
     "copy N has ended, and the desktop took back COUNT blocks it still held (its table, its pairs' blocks, its "
     "TranslateBuffer)"},
    {kX, "chooser", "FIELD VALUE", Chooser,
     "the record the last file chooser was given: `size`, `title`, `filter` (`label\\|pattern\\|...`), `index`, "
     "`max-file`, `max-title`, `flags`, `default-extension`, `first-byte`, `owner`, `deviations none`"},
    {kX, "chooser instance", "N\\|none", ChooserInstance,
     "the last file chooser's record named copy N's instance handle in hInstance (`none`: NULL)"},
    {kX, "chooser uses", "N", ChooserUses, "the file chooser was opened N times"},
    {kX, "dialog caption", "TEXT", DialogCaption, "the open dialog box's caption"},
    {kX, "dialog place", "X Y W H", DialogPlace, "its outer rectangle"},
    {kX, "dialog controls", "TEXT", DialogControls, "its controls, one line each: `class id style x,y,w,h text`"},
    {kX, "dialog control", "I TEXT\\|not-empty", DialogControl,
     "the text of the I-th control of the open dialog box, in the template's order from 1: exactly TEXT, or "
     "`not-empty` (unquoted) for any text but the empty one"},
    {kX, "dialog focus", "ID", DialogFocus, "the control of the open dialog box that has the focus"},
    {kX, "dialog style", "STYLE", DialogStyle, "its style, WS_VISIBLE included while it is shown"},
    {kX, "dialog owner", "W", DialogOwner, "its owner window"},
    {kX, "no-dialog", "", NoDialog, "no dialog box is open"},
    {kX, "enabled", "N", Enabled, "copy N's main window takes input"},
    {kX, "disabled", "N", Disabled, "it takes none"},
    {kX, "log", "TEXT", Log, "some line of the call log holds TEXT"},
    {kX, "no-log", "TEXT", NoLog, "no line holds TEXT"},
    {kX, "log-order", "TEXT TEXT...", LogOrder,
     "each text is in the call log, and every line that holds one comes before every line that holds the next. The "
     "unquoted word `settings-written` stands for every write of a settings file, which the call log does not "
     "show: `expect log-order settings-written \"WinHelp(w17, \\\"DUREVO.HLP\\\", 0x2,\"` (HELP_QUIT after the "
     "settings are written)"},
    {kX, "deviations", "none", Deviations, "the desktop saw nothing it would not take as given"},
};

}  // namespace

// The span refers to a table that lasts as long as the program, so callers may keep it and
// pointers to its entries.
std::span<const Entry> Expectations() { return kTable; }

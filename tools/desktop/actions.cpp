// The commands that act: the machine and its files, the copies of the
// program, the other programs and the user.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/desktop/commands.h"

namespace {

using R = Runner;

// -- The machine and its files -------------------------------------------------

void Screen(R& r, const Words& w, std::size_t i)
{
    // As in the other handlers, i is the index of the first word after the command's name, so the
    // arguments are w[i], w[i + 1] and so on.
    r.desktop.SetScreen(static_cast<int>(r.Number(w, i, "width")), static_cast<int>(r.Number(w, i + 1, "height")));
}

// Both forms of the file command end here. The lines after each check count on Error not
// returning.
void WriteFile(R& r, const std::string& rel, const std::string& bytes)
{
    // A leading slash has to be refused because joining an absolute path to Root would drop Root
    // altogether. The test for two dots is a plain search, so a harmless name such as a..b is
    // refused as well.
    if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos)
        r.Error("file paths stay inside the desktop's folder");
    const std::filesystem::path path = std::filesystem::path(r.desktop.Root()) / rel;
    // Makes the missing folders on the way, so WINDOWS/DUREVO.INI can be written into a fresh
    // desktop. Folders that exist already are left as they are.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends and Shift-JIS bytes exactly as the script gave them. A file that
    // is already there is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open ignores the write and stays failed, so that case is reported
    // here too.
    if (!out) r.Error("cannot write " + rel);
}

// Takes PATH TEXT or PATH from SOURCE; both rows of the table lead here, and the words themselves
// decide which form it is.
void File(R& r, const Words& w, std::size_t i)
{
    const std::string rel = r.Arg(w, i, "path");
    // A source has to follow, or "from" is itself the text: "file a.txt from" writes those four
    // letters.
    if (r.Has(w, i + 1, "from") && w.size() > i + 2) {
        // A file of the tree, named relative to the script's own folder, byte for byte.
        const std::filesystem::path source = r.scriptDir / r.Arg(w, i + 2, "source file");
        std::ifstream in(source, std::ios::binary);
        if (!in) r.Error("cannot read " + source.string());
        // The stream-buffer iterators copy each byte as it is, white space included, where
        // formatted reading would skip it.
        return WriteFile(r, rel, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    WriteFile(r, rel, r.Arg(w, i + 1, "file contents"));
}

// The fail commands only set fields of the desktop's Faults. They act on what the program does
// later, and different faults can be set at the same time.
void FailRegisterClass(R& r, const Words&, std::size_t) { r.desktop.Fail().registerClass = true; }
// Classes are added to a list, so a second "fail create" joins the first and does not replace it.
void FailCreate(R& r, const Words& w, std::size_t i) { r.desktop.Fail().createClass.push_back(r.Arg(w, i, "class")); }
void FailLock(R& r, const Words&, std::size_t) { r.desktop.Fail().nextClipboardTextLock = true; }
void FailReAlloc(R& r, const Words&, std::size_t) { r.desktop.Fail().nextReAlloc = true; }
void FailNoFocus(R& r, const Words&, std::size_t) { r.desktop.Fail().noFocus = true; }
void FailGrowInPlace(R& r, const Words&, std::size_t) { r.desktop.Fail().noGrowInPlace = true; }
// Assigning a new Faults puts each field back to its default at once, the list of classes
// included, so a fault added to that struct needs no line here.
void FailClear(R& r, const Words&, std::size_t) { r.desktop.Fail() = sim::Faults{}; }

// Turns a count from now into the absolute number of a request: after 40 requests, "fail alloc 1"
// names number 41.
unsigned long Later(R& r, const Words& w, std::size_t i)
{
    const long n = r.Number(w, i, "request count");
    // Zero would name a request that has already been made, and a negative count would become a
    // huge number in the unsigned conversion below.
    if (n < 1) r.Error("requests are counted from 1");
    return r.desktop.AllocationRequests() + static_cast<unsigned long>(n);
}
// This names one request, and FailAllocFrom the first of an open-ended run. They are kept in
// separate fields, so setting one leaves the other as it was.
void FailAlloc(R& r, const Words& w, std::size_t i) { r.desktop.Fail().allocAt = Later(r, w, i); }
void FailAllocFrom(R& r, const Words& w, std::size_t i) { r.desktop.Fail().allocFrom = Later(r, w, i); }
void FailAllocSize(R& r, const Words& w, std::size_t i)
{
    sim::Faults& f = r.desktop.Fail();
    f.allocSize = static_cast<std::size_t>(r.Number(w, i, "size in bytes"));
    // Written on each call, with 0 when the word is absent, so a skip count from an earlier "fail
    // alloc size" does not linger.
    f.allocSizeSkip = w.size() > i + 1 ? static_cast<int>(r.Number(w, i + 1, "requests to grant first")) : 0;
}

// -- The copies ----------------------------------------------------------------

int ShowCommand(const R& r, const std::string& s)
{
    // Built on the first call and then kept. The names are matched exactly, in lower case.
    static const std::map<std::string, int> names = {
        {"normal", SW_SHOWNORMAL}, {"minimized", SW_SHOWMINIMIZED},   {"maximized", SW_SHOWMAXIMIZED},
        {"hidden", SW_HIDE},       {"noactivate", SW_SHOWNOACTIVATE}, {"minnoactive", SW_SHOWMINNOACTIVE},
        {"show", SW_SHOW},         {"default", SW_SHOWDEFAULT}};
    auto it = names.find(s);
    if (it != names.end()) return it->second;
    char* end = nullptr;
    // Base 0 lets the script write decimal, hexadecimal with 0x, or octal with a leading 0: 0x10
    // is 16, and 010 is 8.
    const long v = std::strtol(s.c_str(), &end, 0);
    // Anything left after the digits makes the word an error, so 3x is refused. The empty string
    // needs its own test, because strtol returns 0 for it with nothing left over.
    if (s.empty() || *end) r.Error("unknown show command " + s);
    return static_cast<int>(v);
}

void Start(R& r, const Words& w, std::size_t i)
{
    // Both words are optional, but they are told apart by position alone: to give a command line,
    // the script has to name the show command first, as in "start normal" and then the text.
    const int show = w.size() > i ? ShowCommand(r, w[i].text) : SW_SHOWNORMAL;
    r.desktop.Start(show, w.size() > i + 1 ? w[i + 1].text : "");
}

void RunAll(R& r, const Words&, std::size_t) { r.desktop.Run(); }

void Together(R& r, const Words&, std::size_t)
{
    // Batches do not nest, because a single flag records them and the first end would close both.
    // The runner's flag and the desktop's batch mode have to change together, here and in End.
    if (r.batching) r.Error("together inside together");
    r.batching = true;
    r.desktop.SetBatch(true);
}

void End(R& r, const Words&, std::size_t)
{
    // A stray end is an error and not ignored, so a script whose batches are out of balance stops
    // at the place where it goes wrong.
    if (!r.batching) r.Error("end without together");
    r.batching = false;
    r.desktop.SetBatch(false);
}

void Step(R& r, const Words& w, std::size_t i)
{
    // Outside a batch every command already lets the copies work until they wait, which leaves no
    // posted messages to hand out one at a time.
    if (!r.batching) r.Error("step belongs between together and end");
    // The count is optional and is 1 when left out: "step 2" handles one message of copy 2, "step
    // 2 3" handles three.
    r.desktop.Step(r.Copy(w, i), w.size() > i + 1 ? static_cast<int>(r.Number(w, i + 1, "message count")) : 1);
}

void Shutdown(R& r, const Words&, std::size_t)
{
    // A refusal is a legitimate outcome that a script may want to see, so it goes to the output as
    // a line and does not end the run as Error would.
    if (!r.desktop.EndSession()) r.out << "  the session goes on: a window refused to end it\n";
}

// -- The user ----------------------------------------------------------------------

void Focus(R& r, const Words& w, std::size_t i)
{
    HWND h = r.WindowRef(w, i);
    // WindowRef can come back with no window. The script is stopped here, before a null handle
    // reaches the desktop.
    if (!h) r.Error("focus needs a window");
    r.desktop.Focus(h);
}

void Menu(R& r, const Words& w, std::size_t i)
{
    const int copy = r.Copy(w, i);
    r.Main(copy);
    // The command may be given by its identifier, as in "menu 1 IDM_COPY", so Number has to
    // resolve such names as well as digits.
    r.desktop.ChooseMenu(copy, static_cast<UINT>(r.Number(w, i + 1, "command")));
}

// Presses one key with its modifiers. The name is taken apart from the left: ctrl+shift+c sets two
// flags and leaves c, which is then looked up.
void Key(R& r, const std::string& keyName)
{
    // A copy is cut down, so that the error below can still show the whole name as the script
    // wrote it.
    std::string k = keyName;
    bool ctrl = false, alt = false, shift = false;
    // Goes round until no prefix is left, so modifiers may come in any order. The plus sign is
    // part of each prefix; that is why "alt" by itself is not taken for a modifier and reaches the
    // table of names as a key.
    for (;;) {
        if (k.compare(0, 5, "ctrl+") == 0)
            ctrl = true, k = k.substr(5);
        else if (k.compare(0, 6, "shift+") == 0)
            shift = true, k = k.substr(6);
        else if (k.compare(0, 4, "alt+") == 0)
            alt = true, k = k.substr(4);
        else
            break;
    }
    static const std::map<std::string, UINT> names = {
        {"esc", VK_ESCAPE}, {"enter", VK_RETURN}, {"insert", VK_INSERT}, {"delete", VK_DELETE},
        {"tab", VK_TAB},    {"space", ' '},       {"f4", VK_F4},         {"backspace", VK_BACK},
        {"alt", VK_MENU},   {"f10", VK_F10}};
    UINT vk = 0;
    // Named keys are tried first, then a single letter or digit. The virtual-key code of those is
    // their upper-case ASCII code, so c becomes C, 0x43. Other names end in the error, and vk is
    // never passed on as 0.
    auto it = names.find(k);
    if (it != names.end())
        vk = it->second;
    else if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])))
        vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(k[0])));
    else
        r.Error("unknown key " + keyName);
    r.desktop.PressKey(vk, ctrl, alt, shift);
}

// Presses the keys one after another, each complete before the next, so "key alt e c" is three
// presses and not a chord.
void Keys(R& r, const Words& w, std::size_t i)
{
    // Without this test a bare "key" would run the loop zero times and pass unnoticed.
    if (w.size() <= i) r.Error("missing key");
    for (; i < w.size(); ++i) Key(r, w[i].text);
}

// Reads a single word of the command, so text with spaces has to be given as one string.
void Type(R& r, const Words& w, std::size_t i) { r.desktop.TypeText(r.Arg(w, i, "text")); }

void Select(R& r, const Words& w, std::size_t i)
{
    const int copy = r.Copy(w, i);
    r.Main(copy);
    // The word is compared before Number sees it, since "all" is not a number. It gives the same
    // call as "select 1 0 -1" would for copy 1, where an end of -1 means the end of the text.
    if (r.Arg(w, i + 1, "start") == "all") return r.desktop.SelectInPane(copy, 0, -1);
    r.desktop.SelectInPane(copy, static_cast<int>(r.Number(w, i + 1, "start")),
                           static_cast<int>(r.Number(w, i + 2, "end")));
}

void Box(R& r, const Words& w, std::size_t i)
{
    const std::string b = w.size() > i ? w[i].text : "ok";
    // The button identifiers are all positive, so -1 is free to mark a name that is not known.
    const int id = b == "ok" ? IDOK : b == "cancel" ? IDCANCEL : b == "yes" ? IDYES : b == "no" ? IDNO : -1;
    if (id < 0) r.Error("unknown box button " + b);
    r.desktop.AnswerBox(id);
}

// Serves both forms of choose. The second argument is true only for the "vanishing" form, in which
// the file is removed between the choice and the program's opening of it.
void Choose(R& r, const Words& w, std::size_t i)
{
    r.desktop.ChooseFile(r.Arg(w, i, "file"), r.Has(w, i + 1, "vanishing"));
}

void ChooseCancel(R& r, const Words&, std::size_t) { r.desktop.CancelChooser(); }

// Clicking OK goes in as a button press, whereas DialogEnter and DialogEsc send the key itself and
// leave it to the dialog to decide what that key does.
void DialogOk(R& r, const Words&, std::size_t) { r.desktop.DialogButton(IDOK); }
void DialogEsc(R& r, const Words&, std::size_t) { r.desktop.DialogKey(VK_ESCAPE); }
void DialogEnter(R& r, const Words&, std::size_t) { r.desktop.DialogKey(VK_RETURN); }
void DialogClose(R& r, const Words&, std::size_t) { r.desktop.DialogClose(); }
// Takes any button by its identifier, for those that have no command of their own.
void DialogButton(R& r, const Words& w, std::size_t i)
{
    r.desktop.DialogButton(static_cast<int>(r.Number(w, i, "button id")));
}

void DialogMove(R& r, const Words& w, std::size_t i)
{
    r.desktop.MoveDialog(static_cast<int>(r.Number(w, i, "x")), static_cast<int>(r.Number(w, i + 1, "y")));
}

// Copy reads the copy's number and Main turns it into that copy's main window. This command and
// the ones down to Resize act on a window, unlike Menu and Select, which hand the desktop the
// copy's number.
void Minimize(R& r, const Words& w, std::size_t i) { r.desktop.Minimize(r.Main(r.Copy(w, i))); }
void Maximize(R& r, const Words& w, std::size_t i) { r.desktop.Maximize(r.Main(r.Copy(w, i))); }
void Restore(R& r, const Words& w, std::size_t i) { r.desktop.Restore(r.Main(r.Copy(w, i))); }
void Close(R& r, const Words& w, std::size_t i) { r.desktop.Close(r.Main(r.Copy(w, i))); }
void Move(R& r, const Words& w, std::size_t i)
{
    // Word i is the copy, so the coordinates start one word later than in DialogMove, which has no
    // copy to name. Resize is laid out in the same way.
    r.desktop.Move(r.Main(r.Copy(w, i)), static_cast<int>(r.Number(w, i + 1, "x")),
                   static_cast<int>(r.Number(w, i + 2, "y")));
}
void Resize(R& r, const Words& w, std::size_t i)
{
    r.desktop.Resize(r.Main(r.Copy(w, i)), static_cast<int>(r.Number(w, i + 1, "width")),
                     static_cast<int>(r.Number(w, i + 2, "height")));
}

// Only the word "off" stops the printing; without it the log is turned on, so plain "log" undoes
// "log off".
void Log(R& r, const Words& w, std::size_t i) { r.printLog = !r.Has(w, i, "off"); }

void ShowAll(R& r, const Words&, std::size_t) { r.transcript.PrintAll(); }

void Expect(R& r, const Words& w, std::size_t i)
{
    // FindEntry sets this to the index of the first word after the name it matched. The
    // expectation's handler therefore gets its arguments in the same way as the commands here,
    // even when its name is longer than one word.
    std::size_t next = 0;
    const Entry* e = FindEntry(Expectations(), w, i, next);
    // This must not return, because e is null here and is used on the next line.
    if (!e) r.Error("unknown expectation " + r.Arg(w, i, "what to expect"));
    e->run(r, w, next);
}

// The headings that group the rows of kTable. The row for expect has none and carries a null
// pointer instead, so code that reads the group has to allow for that.
constexpr const char* kMachine = "machine";
constexpr const char* kCopies = "copies";
constexpr const char* kUser = "user";

// Each row holds the group, the command's name, its arguments, the handler and the help text. Rows
// that differ only in their arguments, such as the two for file, share a handler that tells the
// forms apart. Where one name begins another, the longer has to be matched: "choose cancel" taken
// as choose would look for a file called cancel, and "fail alloc from" taken as "fail alloc" would
// read "from" as the count.
const Entry kTable[] = {
    {nullptr, "expect", "WHAT ...", Expect, "an expectation, from the table of expectations"},

    {kMachine, "screen", "W H", Screen, "the screen size that GetSystemMetrics reports (640 x 480 unless set)"},
    {kMachine, "file", "PATH TEXT", File,
     "writes a file (TEXT a string or heredoc). Paths are relative to the desktop's folder, which is also the "
     "current directory of the program; `WINDOWS/` is the Windows directory, where the settings file lives: `file "
     "WINDOWS/DUREVO.INI <<END`"},
    {kMachine, "file", "PATH from SOURCE", File,
     "writes a copy of the file SOURCE, named relative to the script's own folder (`file glossary.dic from "
     "glossary.dic` in samples/demo.scn)"},
    {kMachine, "fail register-class", "", FailRegisterClass, "RegisterClass fails from now on"},
    {kMachine, "fail create", "CLASS", FailCreate,
     "CreateWindow of that class fails (`DurevoWClass`, `edit`), any case"},
    {kMachine, "fail lock", "", FailLock, "the next GlobalLock of the clipboard's text block fails"},
    {kMachine, "fail realloc", "", FailReAlloc, "the next GlobalReAlloc fails"},
    {kMachine, "fail grow-in-place", "", FailGrowInPlace,
     "from now on no block has room to grow in place: a GlobalReAlloc that would grow a locked block without "
     "GMEM_MOVEABLE fails, as on Windows when no free memory lies beside the block (shrinking still succeeds, and "
     "a block that may move moves)"},
    {kMachine, "fail no-focus", "", FailNoFocus, "GetFocus reports no window from now on"},
    {kMachine, "fail alloc", "N", FailAlloc,
     "the N-th request of the program's allocation hook from now fails (`fail alloc 1`: the next one); the "
     "call log names each refused request with its size"},
    {kMachine, "fail alloc from", "N", FailAllocFrom, "that request and every later one fail"},
    {kMachine, "fail alloc size", "BYTES [SKIP]", FailAllocSize,
     "the next request of exactly BYTES fails, after SKIP more of that size have been granted: `fail alloc size "
     "1024` is the loader's line buffer, `fail alloc size 64000` the TranslateBuffer"},
    {kMachine, "fail clear", "", FailClear, "no more failures"},

    {kCopies, "start", "[SHOW]", Start,
     "starts a copy with the show command `normal` (the default), `minimized`, `maximized`, `hidden`, "
     "`noactivate`, `minnoactive`, `show`, `default`, or a number; a second word is the command line"},
    {kCopies, "run", "", RunAll, "lets every copy work until all wait (every command does that already)"},
    {kCopies, "together", "", Together,
     "starts a batch: the commands up to `end` run as one step, with no copy taking a posted message from its "
     "queue in between (messages sent still run at once, as on Windows)"},
    {kCopies, "step", "N [COUNT]", Step,
     "inside a batch, copy N takes the next COUNT (1) posted messages from its queue and handles them; what it "
     "posts meanwhile waits"},
    {kCopies, "end", "", End, "ends the batch: every copy works until all wait"},
    {kCopies, "shutdown", "", Shutdown,
     "Windows shuts down: every copy's top-level windows get WM_QUERYENDSESSION; if none refuses, WM_ENDSESSION "
     "(TRUE), and then every copy ends where it waits, its windows gone without WM_DESTROY (`expect ended N`; it "
     "has no exit code). If one refuses, they all get WM_ENDSESSION (FALSE) and the session goes on"},

    {kUser, "focus", "WINDOW", Focus,
     "the user clicks WINDOW: it is activated and gets the focus (`focus notepad`, `focus 1`, `focus 1 pane`)"},
    {kUser, "menu", "N COMMAND", Menu,
     "chooses a menu item of copy N by its identifier (`menu 1 IDM_COPY`); the window is activated first, as a "
     "click on its menu bar does. A grayed or inactive item takes the click and does nothing: the popup stays "
     "open. An item that is not in the menu is an error"},
    {kUser, "key", "KEY...", Keys,
     "presses keys at the focus window: `ctrl+c`, `ctrl+insert`, `alt+f4`, `shift+tab`, `esc`, `enter`, `tab`, "
     "`space`, `f4`, `f10`, `insert`, `delete`, `alt` (alone), a letter or digit. `alt+o` opens the popup whose "
     "mnemonic is O; while it is open, a letter chooses the item with that mnemonic and `esc` closes it, leaving "
     "the menu bar selected. `alt` or `f10` selects the menu bar; while it is selected, a letter opens the popup "
     "with that mnemonic, `enter` the selected one, and `esc`, `alt` or `f10` leaves it: `key alt e c` is Alt, "
     "E, C"},
    {kUser, "type", "TEXT", Type, "types TEXT at the focus window, byte by byte"},
    {kUser, "select", "N START END", Select,
     "clicks into copy N's pane and selects bytes START to END (END -1: to the end)"},
    {kUser, "select", "N all", Select, "selects the pane's whole text"},
    {kUser, "box", "[ok\\|cancel\\|yes\\|no]", Box,
     "presses a button of the message box opened last (`ok` if none is named)"},
    {kUser, "choose", "PATH", Choose,
     "confirms a file in the open file chooser (it must exist: the chooser takes only existing files). A path "
     "longer than the program's buffer makes the chooser return 0, as on Win32"},
    {kUser, "choose", "PATH vanishing", Choose,
     "confirms the file, and another program removes it right after, before the program opens it"},
    {kUser, "choose cancel", "", ChooseCancel, "cancels the open file chooser"},
    {kUser, "dialog ok", "", DialogOk, "in the open dialog box: clicks OK"},
    {kUser, "dialog esc", "", DialogEsc, "presses Esc in the open dialog box"},
    {kUser, "dialog enter", "", DialogEnter, "presses Enter in the open dialog box"},
    {kUser, "dialog close", "", DialogClose, "chooses Close on the open dialog box's system menu"},
    {kUser, "dialog button", "ID", DialogButton, "clicks a button of the open dialog box"},
    {kUser, "dialog move", "X Y", DialogMove, "drags the open dialog box to a new place"},
    {kUser, "minimize", "N", Minimize, "Minimize on the system menu of copy N's main window"},
    {kUser, "maximize", "N", Maximize, "Maximize on its system menu"},
    {kUser, "restore", "N", Restore, "Restore on its system menu"},
    {kUser, "close", "N", Close, "Close on its system menu"},
    {kUser, "move", "N X Y", Move, "drags copy N's window to a new place"},
    {kUser, "resize", "N W H", Resize, "drags its frame to a new size"},
    {kUser, "log", "[off]", Log, "prints the call log under each command (`log off`: no longer)"},
    {kUser, "show", "", ShowAll, "prints everything a person sees now"},
};

}  // namespace

// The table is private to this file and is handed out only as a view. The array is static, so the
// span and the pointers into it stay valid for the whole run, and the size is taken from the
// array, so a new row needs no count to be changed.
std::span<const Entry> ActionCommands() { return kTable; }

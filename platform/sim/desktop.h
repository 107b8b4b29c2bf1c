// The simulated desktop's driver: how tests and the scenario runner play the
// user and the other programs, and read what a person would see.
//
// One Desktop exists at a time. Each running copy of the program is a task of
// its own (a thread that holds the one baton only while it runs), and the
// script acts only when every task waits for input, so every run is
// repeatable. Every action below returns once every task waits again.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/winapi.h"

namespace sim {

// The program: its entry point, and the resource script it is built with.
using WinMainFn = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);
struct Program {
    WinMainFn winMain = nullptr;
};

// The resource script and the headers it includes, by file name, as bytes.
struct ResourceSet {
    std::string main;                          // name of the script among files
    std::map<std::string, std::string> files;  // name -> bytes
};

struct ControlTemplate {
    std::string className;  // "static", "button", "edit"
    std::string text;
    int id = 0;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
    std::string name;
    DWORD style = 0;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
};

// What a window of another program received, in order.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
    unsigned long moment = 0;  // Desktop::Moment when it arrived
};

struct BoxRecord {
    int copy;  // the task that opened it
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    bool open;
    int answer;
};

struct PasteRecord {
    int copy;        // the task that posted it (0: the script)
    HWND target;     // null: posted to no window
    std::string to;  // the target as the transcript names it
};

struct HelpRecord {
    int copy;
    HWND window;
    bool hasFile;
    std::string file;
    UINT command;
    ULONG_PTR data;
    std::string key;  // HELP_KEY / HELP_PARTIALKEY: the text at data
};

// A write of a settings file (WritePrivateProfileString), which the call log
// does not show: where it came among the log's lines, and what it wrote.
struct SettingsWrite {
    std::size_t logLine;  // the number of call log lines before it
    std::string file, section, key, value;
    bool erases = false;  // a null key or value: a section or key removed
};

// One use of the file chooser and what was wrong with the record it was given.
struct ChooserRecord {
    int copy = 0;
    DWORD structSize = 0;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    std::vector<std::string> filter;  // labels and patterns, in order
    DWORD filterIndex = 0;
    DWORD maxFile = 0;
    DWORD maxFileTitle = 0;
    DWORD flags = 0;
    bool hasTitle = false;
    std::string title;
    bool hasDefExt = false;
    std::string defExt;
    int fileFirstByte = -1;               // -1: no file buffer
    std::vector<std::string> deviations;  // what the system would not take as given
    bool open = false;
    bool confirmed = false;
};

// Failures a scenario asks for. Each "next" failure happens once.
struct Faults {
    bool registerClass = false;            // RegisterClass fails
    std::vector<std::string> createClass;  // CreateWindow of these classes fails
    bool nextClipboardTextLock = false;    // the next GlobalLock of the clipboard's text fails
    bool nextReAlloc = false;              // the next GlobalReAlloc fails
    bool noGrowInPlace = false;            // a locked block that cannot move cannot grow either
    bool noFocus = false;                  // GetFocus reports no window
    // The program's own allocations (its allocation hook), numbered from 1
    // since the desktop started (Desktop::AllocationRequests).
    unsigned long allocAt = 0;    // that request fails
    unsigned long allocFrom = 0;  // that one and every later one fail
    std::size_t allocSize = 0;    // a request of this many bytes fails...
    int allocSizeSkip = 0;        // ...after this many more of that size have been granted
};

// A script error: the script asked for something the desktop cannot do now.
struct DesktopError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct State;

class Desktop {
public:
    explicit Desktop(Program program, ResourceSet resources = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The machine.
    void SetScreen(int width, int height);
    const std::string& Root() const { return root_; }           // a fresh folder for this desktop
    const std::string& WindowsDir() const { return windows_; }  // where the settings file lives
    Faults& Fail();
    unsigned long AllocationRequests() const;  // the program's requests so far
    // The blocks the program still held when the copy ended, which the desktop
    // took back as the system does a task's memory.
    std::size_t BlocksTakenBack(int copy) const;
    // The value of a name the resource script or its headers #define.
    bool Symbol(const std::string& name, long& value) const;

    // Copies of the program.
    int Start(int showCommand, const std::string& commandLine = "");  // the copy's number, from 1
    bool Running(int copy) const;
    int ExitCode(int copy) const;
    int Copies() const;
    HWND MainWindow(int copy) const;  // its first top-level window that still exists
    HWND Pane(int copy) const;        // the main window's edit control
    HINSTANCE Instance(int copy) const;

    // Other programs.
    HWND AddForeignWindow(const std::string& name, bool editor);
    void JoinViewerChain(HWND foreign);
    void LeaveViewerChain(HWND foreign);
    void PutClipboardText(const std::string& bytes);
    // Exactly these bytes as format; by another program's window owner, which
    // then owns the clipboard (null: the script's own hidden window).
    void PutClipboardData(UINT format, const std::string& bytes, HWND owner = nullptr);
    // Another program sends window a message and gets the reply, or posts it.
    LRESULT SendFromOtherProgram(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PostFromOtherProgram(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A viewer that, after passing a notice on, opens the clipboard and
    // records the text it sees ("(no text)", "(cannot open)").
    void SetReader(HWND viewer, bool reads);
    // Another program's window that reads the clipboard whenever it receives
    // message (0: never), as a program may when it loses the focus.
    void ReadOn(HWND window, UINT message);
    // What another program's window read from the clipboard (a viewer that
    // reads, or an editor on WM_PASTE), in order.
    const std::vector<std::string>& ReadsBy(HWND foreign) const;
    // A clipboard change of any shape, step by step, by another program's
    // window (null: the script's own hidden window).
    void OpenClipboardAs(HWND window);
    void EmptyClipboardNow();
    void SetClipboardNow(UINT format, const std::string& bytes, bool text);
    void CloseClipboardNow();
    // Batching: while on, no copy takes a posted message, except as many as
    // Step allows; messages sent still run at once. Off runs every copy.
    void SetBatch(bool on);
    void Step(int copy, int messages);
    void HoldClipboard();
    void ReleaseClipboard();
    bool ClipboardHeld() const;
    // Another program calls SetFocus(NULL): no window has the focus.
    void TakeFocusAway();

    // The user.
    void Focus(HWND window);
    void ChooseMenu(int copy, UINT command);
    // To the focus window; while the keyboard works in the menu bar, to the
    // menu: in an open popup a mnemonic chooses and Esc closes the popup,
    // leaving the bar selected; in the selected bar a mnemonic or Enter opens
    // a popup and Esc leaves the bar. Alt alone (VK_MENU) or F10 selects the
    // bar, and leaves the menu while it is selected or open.
    void PressKey(UINT vk, bool ctrl = false, bool alt = false, bool shift = false);
    bool MenuOpen() const;         // a popup of the menu bar is open
    bool MenuBarSelected() const;  // the bar is selected, no popup open
    void TypeText(const std::string& bytes);
    void SelectInPane(int copy, int start, int end);  // end -1: to the end
    void AnswerBox(int button = IDOK);                // the message box opened last
    // Confirms path in the open chooser; with vanishes, another program
    // removes the file right after the chooser took it.
    void ChooseFile(const std::string& path, bool vanishes = false);
    void CancelChooser();
    void DialogButton(int id);  // click a button of the open dialog
    void DialogKey(UINT vk);    // Enter or Esc in the open dialog
    void DialogClose();         // Close on the open dialog's system menu
    void Minimize(HWND window);
    void Maximize(HWND window);
    void Restore(HWND window);
    void Close(HWND window);  // from the system menu
    void Move(HWND window, int x, int y);
    void Resize(HWND window, int width, int height);
    void Run();  // until every task waits
    // Windows shuts down: WM_QUERYENDSESSION to every copy's top-level
    // windows, then WM_ENDSESSION, then every copy ends where it waits
    // (nothing more of it runs). False when a window refused.
    bool EndSession();
    bool EndedWithSession(int copy) const;

    // What a person sees.
    std::string Text(HWND window) const;  // caption or control text
    RECT Rect(HWND window) const;
    bool IsMinimized(HWND window) const;
    bool IsMaximized(HWND window) const;
    bool IsVisible(HWND window) const;
    bool IsEnabled(HWND window) const;
    bool Exists(HWND window) const;
    HWND Active() const;
    HWND FocusWindow() const;
    HWND Front() const;  // the top-level window in front
    // The visible top-level windows, the front one first.
    std::vector<HWND> ZOrder() const;
    // A window's children, in the order they were made (a dialog box's
    // controls in the template's order).
    std::vector<HWND> Children(HWND window) const;
    std::string Describe(HWND window) const;
    // Menu items of a copy's main window: check mark, presence, texts.
    bool Checked(int copy, UINT command) const;
    bool HasItem(int copy, UINT command) const;
    std::vector<std::string> MenuTexts(int copy) const;  // "popup|item" lines, separators as "-"
    HFONT PaneFont(int copy) const;
    std::string PaneSelection(int copy) const;
    // The clipboard.
    bool ClipboardHasText() const;
    std::string ClipboardText() const;   // up to the NUL
    std::string ClipboardBlock() const;  // the whole block
    std::string ClipboardBytes(UINT format) const;  // every byte of that format's block ("" none)
    bool ClipboardHas(UINT format) const;
    HWND ClipboardOwner() const;
    std::vector<UINT> ClipboardFormats() const;
    HANDLE ClipboardHandle(UINT format) const;
    HWND FirstViewer() const;
    // Boxes, dialogs and requests.
    const std::vector<BoxRecord>& Boxes() const;
    const BoxRecord* OpenBox() const;
    HWND OpenDialog() const;  // the open dialog box (not a message box or chooser)
    std::vector<std::string> DialogControls(HWND dialog) const;
    const std::vector<ChooserRecord>& Choosers() const;
    const std::vector<PasteRecord>& Pastes() const;
    const std::vector<HelpRecord>& Help() const;
    const std::vector<Received>& ReceivedBy(HWND window) const;  // any window, even one that is gone
    // Texts set on edit controls (the pane's among them), in order; the
    // caption a window had when it was first shown.
    const std::vector<std::pair<HWND, std::string>>& EditTexts() const;
    // Each time a top-level window became visible, and how many of the
    // EditTexts had been set by then.
    const std::vector<std::pair<HWND, std::size_t>>& Showings() const;
    // A count of the messages every window received so far, to tell what
    // arrived after a moment.
    unsigned long Moment() const;
    LRESULT LastSendResult() const;
    std::string FirstCaption(HWND window) const;
    // A registered class as one line: style, extra bytes, icon, cursor, brush, menu.
    std::string ClassLine(const std::string& name) const;
    // A dialog box's style and owner.
    DWORD Style(HWND window) const;
    HWND Owner(HWND window) const;
    void MoveDialog(int x, int y);  // drags the open dialog box
    const std::vector<std::string>& Objects() const;
    const std::vector<std::string>& Deviations() const;
    // The call log: every platform call a task made and every message a window
    // received, one line each, in order.
    const std::vector<std::string>& Log() const;
    void ClearLog();
    const std::vector<SettingsWrite>& SettingsWrites() const;

private:
    void MenuKey(UINT vk);
    std::unique_ptr<State> state_;
    std::string root_;
    std::string windows_;
};

// The value of a message the desktop knows by name ("WM_PASTE").
bool MessageByName(const std::string& name, long& value);

// The desktop that runs now (tests rarely need it).
Desktop* Current();

}  // namespace sim

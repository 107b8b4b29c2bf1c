// The simulated desktop's own state, shared by its parts: tasks and the baton,
// windows, menus, the clipboard, memory blocks and the record of what happened.
// Only the desktop's sources include this; tests and tools use desktop.h.
#pragma once

#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/desktop.h"
#include "platform/winapi.h"

namespace sim {

// Messages of the desktop's own that user input travels as. They go through
// the program's message loop like real input, and DispatchMessage acts on them
// itself instead of handing them to a window procedure.
constexpr UINT kMsgClick = 0x7F01;   // a mouse click on a button
constexpr UINT kMsgPlace = 0x7F02;   // the user dragged the window to placeTo (wParam: SWP flags)
constexpr UINT kMsgFinish = 0x7F03;  // a box the script has answered ends (wParam its result)

// Messages and flags the program itself never names.
constexpr UINT kInitMenu = 0x0116;       // WM_INITMENU: wParam the menu
constexpr UINT kInitMenuPopup = 0x0117;  // WM_INITMENUPOPUP: wParam the popup, lParam its position
constexpr UINT kMenuHelp = 0x4000;       // MF_HELP: the popup stands at the right of the bar
constexpr WORD kEnSetFocus = 0x0100;     // the edit control's notifications to its parent
constexpr WORD kEnKillFocus = 0x0200;
constexpr WORD kEnChange = 0x0300;
constexpr WORD kEnUpdate = 0x0400;

// Frame, caption and menu bar, in pixels: a top-level window's client area is
// its outer size less these.
constexpr int kFrame = 4;
constexpr int kCaption = 20;
constexpr int kMenuBar = 18;

struct Task;
struct Window;

// A message sent to a window of another task, waiting for its receiver.
struct Sent {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int sender;  // participant that waits for the reply: 0 the script, else a task id
    bool done = false;
    LRESULT result = 0;
};

struct Posted {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

enum class Wait { Running, Input, Reply, Finished };

struct Task {
    int id = 0;  // also the copy's number
    HINSTANCE instance = nullptr;
    std::thread thread;
    Wait wait = Wait::Input;
    bool wake = true;  // the script did something the task must look at
    std::deque<std::shared_ptr<Sent>> sent;
    std::deque<Posted> queue;
    std::shared_ptr<Sent> awaiting;  // the reply this task waits for
    bool quit = false;
    int quitCode = 0;
    bool finished = false;
    int exitCode = 0;
    bool killed = false;         // ended at a wait, not by returning from WinMain
    bool killRequested = false;  // the session ends: unwind at the next wait
    bool ctrlDown = false;       // keyboard state as of the last message retrieved
    bool altDown = false;
    bool shiftDown = false;
    int showCommand = 0;
    std::string commandLine;
    int allowance = 0;                // while the script batches: posted messages it may still take
    std::size_t blocksTakenBack = 0;  // the program's blocks the desktop freed when the copy ended
};

struct MenuItem {
    std::string text;  // bytes as in the resource
    UINT id = 0;
    bool separator = false;
    bool popup = false;
    UINT state = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, kMenuHelp
    std::vector<MenuItem> items;
};

struct Menu {
    int id = 0;
    std::vector<MenuItem> bar;
};

enum class Kind { Program, Edit, Static, Button, Dialog, MessageBox, Chooser, Foreign };
enum class Show { Normal, Minimized, Maximized };

struct Window {
    int id = 0;
    HWND hwnd = nullptr;
    Kind kind = Kind::Program;
    std::string className;
    Task* task = nullptr;  // null: a window of the script (another program)
    WNDPROC proc = nullptr;
    DLGPROC dlgProc = nullptr;
    std::string text;
    DWORD style = 0;
    RECT rect{};    // outer rectangle: screen coordinates, or the parent's client area for a child
    RECT normal{};  // the restored rectangle of a top-level window
    Show show = Show::Normal;
    bool visible = false;
    bool shownOnce = false;
    RECT placeTo{};  // where the user drags the window to
    bool enabled = true;
    bool destroyed = false;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;
    int controlId = 0;
    int menu = 0;  // Menu id, 0 none
    HFONT font = nullptr;
    // Edit control.
    int selStart = 0;
    int selEnd = 0;
    // Boxes.
    bool ended = false;
    HWND focusTarget = nullptr;  // the control a dialog gives the focus to when it is activated
    std::string chosen;          // the file the script chose in a chooser
    INT_PTR result = 0;
    // Another program's window: what it received, and its place in the viewer chain.
    std::string foreignName;
    HWND foreignNext = nullptr;
    bool viewerMember = false;
    bool editor = false;
    std::vector<std::string> reads;  // what it read from the clipboard, in order
    bool reader = false;             // a viewer that reads the clipboard after passing a notice on
    UINT readOn = 0;                 // a message on which it reads the clipboard, 0 none
    // Every window: what it received, and its caption when it was first shown.
    std::vector<Received> received;
    std::string firstCaption;
};

struct Block {
    std::vector<char> store;  // capacity: a locked block grows in place within it
    std::vector<std::vector<char>> left;  // the memory it moved out of, until it is freed
    SIZE_T size = 0;
    int locks = 0;
    bool freed = false;
};

struct ClassInfo {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;
};

struct State {
    Desktop* desktop = nullptr;
    Program program{};
    ResourceSet resources;
    std::shared_ptr<void> parsedResources;  // read once, when first needed

    // The baton.
    std::mutex mu;
    std::condition_variable cv;
    int holder = 0;
    bool shuttingDown = false;

    std::vector<std::unique_ptr<Task>> tasks;
    std::map<int, std::unique_ptr<Window>> windows;
    std::vector<HWND> zOrder;  // top-level windows, front first
    std::map<int, std::unique_ptr<Menu>> menus;
    std::map<int, std::unique_ptr<Block>> blocks;
    std::map<std::string, ClassInfo> classes;  // program classes, by upper-case name
    int nextHandle = 0x10;

    HWND active = nullptr;
    HWND focus = nullptr;

    // The clipboard.
    bool clipOpen = false;
    HWND clipOpener = nullptr;
    int clipOpenerTask = -1;  // who opened it (0 the script)
    HWND clipOwner = nullptr;
    bool clipChanged = false;
    std::map<UINT, HGLOBAL> clipData;
    HWND firstViewer = nullptr;

    int screenWidth = 640;
    int screenHeight = 480;

    Faults faults;
    std::vector<std::string> log;
    std::vector<SettingsWrite> settingsWrites;
    std::vector<BoxRecord> boxes;
    std::vector<PasteRecord> pastes;
    std::vector<HelpRecord> help;
    std::vector<ChooserRecord> choosers;
    std::vector<std::string> objects;  // GetStockObject and DeleteObject calls
    std::vector<std::string> deviations;
    int steps = 0;
    int quiet = 0;  // >0 while the desktop makes calls of its own: they are not the program's

    // The script batches: no copy takes a posted message unless it is allowed.
    bool batch = false;
    // Posted messages for other programs' windows, handled when the copies wait.
    std::deque<Posted> foreignQueue;
    // The program's blocks from its allocation hook, by the copy that holds them.
    std::map<void*, int> heldBlocks;
    unsigned long allocRequests = 0;  // requests seen since the desktop started
    // Texts set on edit controls, in order, and each time a top-level window
    // became visible, with the count of those texts set by then.
    std::vector<std::pair<HWND, std::string>> editTexts;
    std::vector<std::pair<HWND, std::size_t>> showings;
    // The menu bar the keyboard works in: its window (null: none), the popup
    // that is open (-1: none, the bar itself is selected) and, while none is,
    // the popup the bar has selected.
    HWND menuWindow = nullptr;
    int menuPopup = -1;
    int menuSelected = 0;
    // The window that lost the focus when another was activated, until the
    // activation has given the focus on.
    HWND lostByActivation = nullptr;
    // Set while a posted message is handed to its window's procedure.
    bool deliveringPosted = false;
    // The icons LoadIcon handed out, by handle from 0x7E01.
    std::vector<std::string> icons;
    unsigned long moment = 0;  // messages received so far, by every window
    // What a send from the script returned last.
    LRESULT lastResult = 0;
};

// Makes the calls within its scope the desktop's own, left out of the call log.
struct Quiet {
    Quiet();
    ~Quiet();
};

State& S();

// Participants: 0 is the script, otherwise a task id.
Task* CurrentTask();
int CurrentId();
void Switch(int to);
void WaitInput(Task* t);
void ServeSent(Task* t, Wait whileAway);
Task* PickRunnable();
void RunUntilIdle();
LRESULT SendAcross(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
[[noreturn]] void Fail(const std::string& what);

void HandleForeignQueue();
bool TakesPosted(Task* t);
// Takes the first posted message of the queue (which holds one), counted
// against a batch's allowance, and follows the keyboard state by it.
Posted TakePosted(Task* t);

// Windows.
Window* Find(HWND hwnd);
Window* FindLive(HWND hwnd);
HWND NewHandle();
std::string Name(HWND hwnd);
std::string MessageName(UINT message);
std::string Who();
std::string ActingName();
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RecordAlways(const std::string& line);
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// DefWindowProc without the record: the default handling of the desktop's own windows.
LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void Post(Task* t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Window* NewWindow(Kind kind, const std::string& className, Task* task, HWND parent, DWORD style, int x, int y,
                  int width, int height);
void Activate(HWND hwnd);
void ActivateOther(HWND leaving);
void SetFocusTo(HWND hwnd);
HWND TopLevel(HWND hwnd);
bool Within(HWND inner, HWND outer);  // inner is outer or lies inside it
void ClientSize(const Window* w, int& width, int& height);
void SendSizeNotice(Window* w);
BOOL Place(HWND hwnd, int x, int y, int width, int height, UINT flags);
void DestroyTree(HWND hwnd);
void RemoveTaskWindows(Task* t);
bool IsDialogKey(Task* t, const Posted& m);
LRESULT DispatchPosted(const Posted& m);
INT_PTR RunModal(Task* t, Window* box);
LRESULT EditProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ForeignProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// The window an activation of top will give the focus to, as far as the
// desktop's own default handling decides it.
HWND FocusOnActivation(Window* top);
// Menus: open a popup of a top-level window (WM_INITMENU, unless the bar is
// already selected, then WM_INITMENUPOPUP), select its menu bar with no popup
// open (WM_INITMENU: a lone Alt or F10), and the popup whose mnemonic is that
// letter.
void OpenPopup(HWND top, int index);
void SelectMenuBar(HWND top);
int PopupByMnemonic(HWND top, char letter);
int PopupOf(Menu* m, UINT id);  // the place in the bar of the popup that holds the item, -1 none
char Mnemonic(const std::string& text);

// Menus and resources.
void ParseResources();
const std::vector<MenuItem>* MenuTemplate(const std::string& name);  // null: the script has none
int LoadMenuResource(const std::string& name);  // a live copy of the template; its id, 0 none
const DialogTemplate* FindDialog(const std::string& name);
bool HasIcon(const std::string& name);
bool Symbol(const std::string& name, long& value);
MenuItem* FindItem(Menu* m, UINT id);

// The clipboard.
void CloseClipboardFor(HWND hwnd);
Block* FindBlock(HGLOBAL h);
HGLOBAL NewBlock(SIZE_T size, bool zero);

std::string Hex(const std::string& bytes);
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sim

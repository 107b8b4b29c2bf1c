// The main window: the class, the window and its result pane, and the handlers
// of its creation, sizing and destruction.
#include "shell/main_window.h"

#include "core/dict_table.h"
#include "core/memory.h"
#include "core/program_texts.h"
#include "platform/shell_os.h"
#include "shell/clipboard_watcher.h"
#include "shell/commands.h"
#include "shell/help_texts.h"
#include "shell/loader.h"
#include "shell/options.h"
#include "shell/resource.h"
#include "shell/settings.h"
#include "shell/shell_texts.h"

TASK_LOCAL HINSTANCE ProgramInstance = NULL;
TASK_LOCAL char* TranslateBuffer = NULL;
TASK_LOCAL HFONT ResultFont = NULL;

namespace {
// A read-only, multi-line pane with a vertical scroll bar and no border; with
// no horizontal scrolling it breaks long lines at its right edge.
constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
static_assert(kPaneStyle == 0x50200844, "result pane style");

LRESULT OnCreate(HWND window)
{
    // Obtained once and kept to the end, of the size the system's clipboard
    // text needs (shell_os.h). When the block cannot be had the program runs
    // on without translating: the watcher never writes through a missing
    // buffer.
    TranslateBuffer = static_cast<char*>(MemAllocZero(kClipboardResultSize));
    // The first notice after joining shows the clipboard's text as it is.
    ArmPassThrough(&ClipWatch);
    JoinViewerChain(window);
    ReadOptionSettings();
    ShowOptionChecks(window);
    ReadDictionarySettings();
    // This runs before the pane exists and before the window is shown, so a
    // message box of the loader comes before the window, and the notice the
    // loader posts waits in the queue until the window is up.
    if (DictPath[0] != '\0') LoadDictionary(window, DictTitle, DictPath);
    return 0;
}

LRESULT OnSize(HWND window, WPARAM kind, LPARAM size)
{
    // A minimized window keeps its pane's size until it is restored. During
    // the main window's creation there is no pane yet.
    if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return 0;
    HWND pane = GetDlgItem(window, IDC_RESULT);
    if (pane) MoveWindow(pane, 0, 0, LOWORD(size), HIWORD(size), TRUE);
    return 0;
}

LRESULT OnDestroy(HWND window)
{
    LeaveViewerChain(window);
    WritePlacementSettings(window);
    WriteDictionarySettings();
    WriteOptionSettings();
    CallHelpEngine(window, kHelpFile, HELP_QUIT, 0);
    // No font yet when the pane could not be made.
    if (ResultFont) DeleteObject(ResultFont);
    PostQuitMessage(0);
    return 0;
}
}  // namespace

WORD RegisterMainClass(HINSTANCE instance)
{
    WNDCLASS windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = MAINWNDPROC;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, kIconName);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = kMainMenuName;
    windowClass.lpszClassName = kMainClassName;
    return RegisterClass(&windowClass);
}

WORD CreateMainWindow(HINSTANCE instance, int showCommand)
{
    ProgramInstance = instance;

    int x, y, width, height;
    ReadPlacementSettings(&x, &y, &width, &height);
    // The whole creation sequence runs inside this call.
    HWND window = CreateWindow(kMainClassName, kStartCaption, WS_OVERLAPPEDWINDOW, x, y, width, height, NULL, NULL,
                               instance, NULL);
    if (!window) return 0;

    // The pane gets its real size from the first size notice.
    HWND pane = CreateWindow(kPaneClassName, NULL, kPaneStyle, 0, 0, 0, 0, window,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_RESULT)), instance, NULL);
    if (!pane) {
        // Destroying the window runs its destruction sequence, which saves the
        // settings and posts the quit message.
        DestroyWindow(window);
        return 0;
    }

    // A clipboard change handled during the start-up load can already have
    // raised the window, and a window that is shown gets no further size
    // notice from ShowWindow: give the pane the client area itself, or it
    // would stay invisible until the user resized the window.
    if (IsWindowVisible(window) && !IsIconic(window)) {
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(pane, 0, 0, client.right, client.bottom, TRUE);
    }

    ResultFont = ResultPaneFont();
    SendMessage(pane, WM_SETFONT, reinterpret_cast<WPARAM>(ResultFont), 1);
    if (!DictTableExists()) ShowNoDictionaryHint(window, IDC_RESULT);

    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return 1;
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (PlatformWindowMessage(window, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_CREATE:
            return OnCreate(window);
        case WM_DESTROY:
            return OnDestroy(window);
        case WM_SIZE:
            return OnSize(window, wParam, lParam);
        case WM_COMMAND:
            return OnCommand(window, message, wParam, lParam);
        case WM_DRAWCLIPBOARD:
            return OnDrawClipboard(window, wParam, lParam);
        case WM_CHANGECBCHAIN:
            return OnChangeCbChain(window, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

// The desktop tests' tiny program and the sequence check.
#include "tests/sim/test_program.h"

#include <cstdio>

namespace testprog {

// While this is empty, WndProc treats every message in its own way. A test that sets it sees each
// message first.
Handler handler;
// Counted before the handler is asked, so messages that the handler takes are included.
TASK_LOCAL int messagesSeen = 0;

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++messagesSeen;
    LRESULT result = 0;
    // Returning true claims the message and makes result the window procedure's answer; after
    // false, result is ignored. A handler that claims WM_DESTROY also prevents the PostQuitMessage
    // below, so it must end the message loop itself.
    if (handler && handler(window, message, wParam, lParam, result)) return result;
    if (message == WM_DESTROY) {
        // The 7 travels in WM_QUIT's wParam to WinMain's return value. It differs from the startup
        // failure codes 2, 3 and 4, so a normal end can be told from those.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show)
{
    // Only a copy without a predecessor registers the class; later copies rely on that
    // registration when they create their window.
    if (!previous) {
        WNDCLASS wc{};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIcon(instance, "APPICON");
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = "TestMenu";
        wc.lpszClassName = "TestClass";
        if (!RegisterClass(&wc)) return 2;
    }
    // The title, position and size reappear in the script test's transcript, so a change here must
    // be made there too.
    HWND main = CreateWindow("TestClass", "Test", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, NULL, NULL, instance, NULL);
    if (!main) return 3;
    // For a child window the menu argument carries the control's id, hence the cast of kPaneId.
    // The pane starts with no size, and nothing in this program resizes it.
    HWND pane =
        CreateWindow("edit", NULL, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0,
                     0, 0, 0, main, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPaneId)), instance, NULL);
    if (!pane) {
        // Returning here skips the message loop, so the main window has to be destroyed
        // explicitly.
        DestroyWindow(main);
        return 4;
    }
    ShowWindow(main, show);
    UpdateWindow(main);
    MSG msg;
    // GetMessage returns zero for WM_QUIT, which ends the loop with the exit code still in
    // msg.wParam.
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// Builds the resource script in memory. The key "test.rc" must equal set.main, and "test_ids.h"
// must equal the name in the #include line.
sim::ResourceSet Resources()
{
    sim::ResourceSet set;
    set.main = "test.rc";
    // IDM_THREE is an expression on another macro, so a reader of these resources has to evaluate
    // it to get 203.
    set.files["test_ids.h"] =
        "#ifndef TEST_IDS_H\n#define TEST_IDS_H\n#define IDM_ONE 201\n#define IDM_TWO 202\n#define IDM_BASE 200\n"
        "#define IDM_THREE (IDM_BASE + 3)\n#endif\n";
    // The popup's text holds a double-byte character whose second byte is a
    // backslash (0x95 0x5C), which must not start an escape.
    set.files["test.rc"] =
        "#pragma code_page(932)\n#include <windows.h>\n#include \"test_ids.h\"\n"
        "/* a comment\n   over two lines */\n"
        "#ifdef APSTUDIO_INVOKED\nthis is not read ))) \"\n#endif\n"
        "STRINGTABLE\nBEGIN\n  1 \"x\"\nEND\n"
        "APPICON ICON app.ico\n"
        "TestMenu MENU DISCARDABLE\nBEGIN\n"
        "  POPUP \"\x95\x5C(&T)\"\n  BEGIN\n"
        "    MENUITEM \"One\\aCtrl+1\", IDM_ONE\n    MENUITEM SEPARATOR\n    MENUITEM \"Two\", IDM_TWO, CHECKED\n"
        "  END\n  POPUP \"&More\"\n  BEGIN\n    MENUITEM \"Three\", IDM_THREE // trailing comment\n"
        "    MENUITEM \"&Four\", 204, GRAYED\n    MENUITEM \"&Six\", 206\n  END\n"
        "  POPUP \"&Help\", HELP\n  BEGIN\n    MENUITEM \"&Five\", 205, INACTIVE\n  END\nEND\n\n"
        "TestDialog DIALOG 6, 15, 100, 50\nSTYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU\n"
        "CAPTION \"About \"\"it\"\"\"\nBEGIN\n"
        "  ICON \"APPICON\", -1, 6, 6, 16, 14\n"
        "  CONTROL \"Text\", -1, \"static\", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 30, 6, 60, 10\n"
        "  LTEXT \"More\", -1, 30, 18, 60, 10, NOT WS_GROUP\n"
        "  DEFPUSHBUTTON \"OK\", IDOK, 25, 30, 50, 14\nEND\n"
        "TabDialog DIALOG 0, 0, 100, 50\nSTYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU\n"
        "BEGIN\n  DEFPUSHBUTTON \"OK\", IDOK, 5, 30, 40, 14\n  LTEXT \"Label\", -1, 5, 5, 40, 10\n"
        "  PUSHBUTTON \"Other\", 3, 55, 30, 40, 14\nEND\n";
    return set;
}

// Returns the log entries from index from onwards that start with one of the prefixes, in log
// order. An index at or past the end gives an empty list.
std::vector<std::string> DesktopTest::LogFrom(std::size_t from, const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> out;
    const auto& log = desktop.Log();
    for (std::size_t i = from; i < log.size(); ++i) {
        const std::string& line = log[i];
        const std::size_t colon = line.find(": ");
        // Prefixes are tested on the text after the first ": ", so "a: bc" matches "bc" but not
        // "a"; the whole line is still what is returned.
        const std::string what = colon == std::string::npos ? line : line.substr(colon + 2);
        // With no prefixes given, every line is kept.
        bool keep = prefixes.empty();
        for (const std::string& p : prefixes)
            if (what.compare(0, p.size(), p) == 0) keep = true;
        if (keep) out.push_back(line);
    }
    return out;
}

// The caller passes its own file and line, so the failure is reported at the check in the test and
// not in this helper.
void ExpectSequence(const std::vector<std::string>& got, const std::vector<std::string>& want, const char* file,
                    int line)
{
    if (got == want) return;
    std::string text = "sequence differs\n";
    // Running to the longer length shows missing and extra entries: with 2 got and 3 wanted, index
    // 2 prints "(nothing)" against the wanted text.
    const std::size_t n = std::max(got.size(), want.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        const std::string w = i < want.size() ? want[i] : "(nothing)";
        text += (g == w ? "   " : " ! ") + std::to_string(i) + ": got  " + g + "\n";
        if (g != w) text += "      want " + w + "\n";
    }
    ADD_FAILURE_AT(file, line) << text;
}

// Formats a handle as "w" and its decimal value, so a null handle becomes "w0". Even a 20-digit
// number fits the buffer.
std::string Handle(HWND h)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "w%lu", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)));
    return buffer;
}

}  // namespace testprog

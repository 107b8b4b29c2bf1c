// MessageBox, SetWindowText and PostMessage for programs that run the loader
// without a desktop: each call is recorded for the checks.
#include "fuzz/harness.h"

namespace harness {

WindowLog& Log()
{
    static WindowLog log;
    return log;
}

void ClearLog() { Log() = WindowLog{}; }

std::function<void(const Box&)>& BoxHook()
{
    static std::function<void(const Box&)> hook;
    return hook;
}

}  // namespace harness

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    harness::Log().boxes.push_back({text, caption, style, owner == NULL});
    if (harness::BoxHook()) harness::BoxHook()(harness::Log().boxes.back());
    return IDOK;
}

BOOL SetWindowText(HWND, LPCSTR text)
{
    harness::Log().captions.push_back(text);
    return TRUE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    harness::Log().posts.push_back({window, message, wParam, lParam});
    return TRUE;
}

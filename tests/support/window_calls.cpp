// MessageBox, SetWindowText and PostMessage that record what the loader asked for.
#include "tests/support/window_calls.h"

namespace support {

WindowCalls& Recorded()
{
    static WindowCalls calls;
    return calls;
}

void ClearWindowCalls() { Recorded() = WindowCalls{}; }

std::function<void(const RecordedBox&)>& WhileBoxOpen()
{
    static std::function<void(const RecordedBox&)> action;
    return action;
}

}  // namespace support

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    support::Recorded().boxes.push_back({owner, text, caption, style});
    // Copies: the action may start another load, which records more boxes
    // and may replace the action.
    if (const auto action = support::WhileBoxOpen()) {
        const support::RecordedBox box = support::Recorded().boxes.back();
        action(box);
    }
    return IDOK;
}

BOOL SetWindowText(HWND window, LPCSTR text)
{
    support::Recorded().captions.push_back({window, text});
    return TRUE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    support::Recorded().posts.push_back({window, message, wParam, lParam});
    return TRUE;
}

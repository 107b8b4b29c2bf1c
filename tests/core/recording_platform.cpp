// MessageBox, SetWindowText and PostMessage that record what the loader asked for.
#include "recording_platform.h"

Recording& Recorded()
{
    static Recording recording;
    return recording;
}

void ResetRecording() { Recorded() = Recording{}; }

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    Recording& r = Recorded();
    r.boxes.push_back({owner, text, caption, style});
    // Copies: the action may start another load, which records more boxes
    // and may replace the action.
    if (r.whileBoxOpen) {
        const auto action = r.whileBoxOpen;
        const RecordedBox box = r.boxes.back();
        action(box);
    }
    return IDOK;
}

BOOL SetWindowText(HWND window, LPCSTR text)
{
    Recorded().captions.emplace_back(window, text);
    return TRUE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorded().posts.push_back({window, message, wParam, lParam});
    return TRUE;
}

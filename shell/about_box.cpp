// The About box: centred on the screen when it opens, closed by OK or Esc.
#include "shell/about_box.h"

#include "platform/seam.h"

namespace {
// Half the space the box leaves on the screen along one axis. The halving is
// done on 16 bits and truncates toward zero, so a box larger than the screen
// gets a negative position (a difference of -3 gives -1, not -2).
int CentredStart(int screen, int size)
{
    const short room = static_cast<short>(screen - size);
    return static_cast<short>(room / 2);
}

void CentreOnScreen(HWND dialog)
{
    RECT box;
    GetWindowRect(dialog, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    MoveWindow(dialog, CentredStart(GetSystemMetrics(SM_CXSCREEN), width),
               CentredStart(GetSystemMetrics(SM_CYSCREEN), height), width, height, TRUE);
}
}  // namespace

INT_PTR CALLBACK ABOUTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, [[maybe_unused]] LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            CentreOnScreen(dialog);
            return TRUE;  // the dialog manager then gives the focus to OK, the only tab stop
        case WM_COMMAND: {
            const int id = GET_WM_COMMAND_ID(wParam, lParam);
            if (id == IDOK || id == IDCANCEL) {
                EndDialog(dialog, 1);  // OK and Esc end the box alike
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

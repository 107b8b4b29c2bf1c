// The program's entry point: register the class, build the window, run the
// message loop.
#include "platform/platform.h"
#include "shell/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)commandLine;  // the program reads no command line

    // A later copy uses the class that the first copy registered.
    if (!previous && !RegisterMainClass(instance)) return 0;
    if (!CreateMainWindow(instance, showCommand)) return 0;

    // GetMessage gives -1 when it fails; that ends the loop like WM_QUIT
    // instead of spinning on the error.
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The only quit message the program posts carries 0; a start-up failure
    // returns 0 too, so the exit code is 0 in every case.
    return 0;
}

// LoadDictionary over the portable load: each message becomes a message box
// with no owner, and a completed load retitles the window and asks for the
// clipboard to be translated again.
#include "shell/loader.h"

#include "core/dict_load.h"
#include "platform/load_os.h"
#include "platform/program_texts.h"
#include "shell/options.h"

namespace {
void ShowMessage(void*, const char* text, LoadSeverity severity, std::size_t)
{
    MessageBox(NULL, text, kProgramTitle, severity == kLoadWarning ? MB_ICONEXCLAMATION : MB_ICONHAND);
}
}  // namespace

void LoadDictionary(HWND window, const char* title, const char* path)
{
    const LoadSink sink{nullptr, nullptr, nullptr, nullptr, ShowMessage};
    char caption[kLoadTextSize];
    if (LoadDictionaryForWindow(title, path, &sink, caption) != kLoadCompleted) return;
    SetWindowText(window, caption);
    if (ReplaceClip == 0) PostMessage(window, WM_DRAWCLIPBOARD, 0, 0);
}

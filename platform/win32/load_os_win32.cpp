// The Win32 program's load: through the dictionary reader, so a dictionary
// saved as UTF-8 (Notepad's default) or UTF-16 reads as it does in durevo-qt.
#include "platform/load_os.h"

#include <cstring>
#include <string>

#include "platform/win32/load_os_win32.h"
#include "unicode/cp932.h"
#include "unicode/dict_reader.h"

std::string DictMessageForBox(const DictMessage& m)
{
    if (!m.loaderText.empty()) return std::string(m.loaderText.data());  // NUL-terminated
    const TextConversion converted = ConvertUtf8ToCp932(m.text.substr(m.pathLength));
    return std::string(m.text.substr(0, m.pathLength)) + (converted.ok() ? converted.text : "");
}

namespace {
// Each message in the program's boxes.
void ShowInBox(void* context, const DictMessage& m)
{
    const LoadSink* boxes = static_cast<const LoadSink*>(context);
    if (!boxes || !boxes->message) return;
    const std::string text = DictMessageForBox(m);
    boxes->message(boxes->context, text.c_str(), m.error ? kLoadError : kLoadWarning, m.pathLength);
}
}  // namespace

LoadResult LoadDictionaryForWindow(const char* title, const char* path, const LoadSink* boxes, char* caption)
{
    // The program's own words are Japanese, on every desktop.
    const DictLoadSink sink{const_cast<LoadSink*>(boxes), ShowInBox, nullptr, DictLanguage::kJapanese,
                            DictTarget::kUnicodeText};
    const DictLoad load = LoadDictionaryFile(path, DictFileEncoding::kFound, &sink);
    if (!load.read) return kLoadCannotOpen;  // refused: the dictionary in use stays
    if (load.result != kLoadCompleted) return load.result;
    const std::size_t length = FormatLoadCaption(title, caption);
    const char* form = load.form == DictTextForm::kUtf8       ? " (UTF-8)"
                       : load.form == DictTextForm::kShiftJis ? ""
                                                              : " (UTF-16)";
    if (length + std::strlen(form) < kLoadTextSize) std::strcpy(caption + length, form);
    return kLoadCompleted;
}

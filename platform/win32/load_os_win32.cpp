// The Win32 program's load: through the dictionary reader, so a dictionary
// saved as UTF-8 (Notepad's default) or UTF-16 reads as it does in durevo-qt.
#include "platform/load_os.h"

#include <cstring>
#include <string>

#include "unicode/cp932.h"
#include "unicode/dict_reader.h"

namespace {
// Each message in the program's boxes: the loader's own bytes as they are,
// the reader's (UTF-8 after the path, which is the system's code page 932
// bytes) converted to code page 932.
void ShowInBox(void* context, const DictMessage& m)
{
    const LoadSink* boxes = static_cast<const LoadSink*>(context);
    if (!boxes || !boxes->message) return;
    const LoadSeverity severity = m.error ? kLoadError : kLoadWarning;
    if (!m.loaderText.empty()) {
        boxes->message(boxes->context, m.loaderText.data(), severity, m.pathLength);  // NUL-terminated
        return;
    }
    const std::string_view rest = m.text.substr(m.pathLength);
    const TextConversion converted = ConvertUtf8ToCp932(rest);
    const std::string text = std::string(m.text.substr(0, m.pathLength)) + (converted.ok() ? converted.text : "");
    boxes->message(boxes->context, text.c_str(), severity, m.pathLength);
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

// The dictionary and the translation over the portable core and the Unicode
// translation beside it.
#include "linux/dictionary.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/byte_source.h"
#include "core/dict_load.h"
#include "core/dict_table.h"
#include "unicode/cp932.h"
#include "unicode/translate_unicode.h"

namespace {
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return bytes.str();
}

// The loader's message in UTF-8: the path as the file system names it, then
// the rest of the text converted from CP932.
void ShowMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    const auto* message = static_cast<const LoaderMessage*>(context);
    const std::string_view whole(text);
    std::string shown = QFile::decodeName(QByteArray(text, static_cast<qsizetype>(pathLength))).toStdString();
    const TextConversion rest = ConvertCp932ToUtf8(whole.substr(pathLength));
    shown += rest.ok() ? rest.text : std::string(whole.substr(pathLength));
    (*message)(shown, severity == kLoadError);
}

std::string ConversionMessage(const std::string& path, const TextConversion& conversion)
{
    const std::string name = QFile::decodeName(QByteArray::fromStdString(path)).toStdString();
    const std::string offset = std::to_string(conversion.errorOffset);
    if (QLocale::system().language() == QLocale::Japanese) {
        // "%s: %s バイト目: UTF-8 から Shift-JIS に変換できません"
        return name + ": " + offset +
               " \343\203\220\343\202\244\343\203\210\347\233\256: UTF-8 \343\201\213\343\202\211 Shift-JIS "
               "\343\201\253\345\244\211\346\217\233\343\201\247\343\201\215\343\201\276\343\201\233\343\202\223 (" +
               TextConversionErrorText(conversion.error) + ")";
    }
    return name + ": byte offset " + offset + ": cannot be read as UTF-8 (" +
           TextConversionErrorText(conversion.error) + ")";
}
}  // namespace

LoadOutcome LoadDictionaryFile(const std::string& path, const LoaderMessage& message)
{
    LoadSink sink = {};
    sink.context = const_cast<LoaderMessage*>(&message);
    sink.message = ShowMessage;
    LoadOutcome outcome;

    // A file that cannot be read whole is left to the loader, which reports
    // that it cannot be opened.
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        outcome.completed = LoadDictionaryFromPath(path.c_str(), &sink) == kLoadCompleted;
        return outcome;
    }
    // The same rule as `durevo check`: the data up to an end-of-file marker.
    const std::string_view data = std::string_view(*bytes).substr(0, bytes->find('\x1a'));
    if (GuessDictEncoding(data).encoding == kDictUtf8) {
        std::string_view text = *bytes;
        // Editors put a byte-order mark in front; it has no Shift-JIS form.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        TextConversion converted = ConvertUtf8ToCp932(text);
        if (!converted.ok()) {
            converted.errorOffset += bytes->size() - text.size();  // counted in the file
            message(ConversionMessage(path, converted), true);
            return outcome;
        }
        *bytes = std::move(converted.text);
        outcome.utf8 = true;
    }
    MemoryBytes memory{bytes->data(), bytes->size()};
    ByteSource source = MemoryByteSource(&memory);
    outcome.completed = LoadDictionaryFromSource(&source, path.c_str(), &sink) == kLoadCompleted;
    return outcome;
}

bool DictionaryLoaded() { return DictTableExists(); }

bool TranslateClipboardText(const std::string& text, std::string* result)
{
    if (!DictionaryLoaded()) return false;
    return TranslateUtf8Text(text, result, 0);
}

std::string LoadedCaption(const std::string& title)
{
    std::string caption(kLoadTextSize, '\0');
    caption.resize(FormatLoadCaption(title.c_str(), caption.data()));
    return caption;
}

// The dictionary and the translation over the portable core and the Unicode
// translation beside it.
#include "linux/dictionary.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "unicode/dict_reader.h"
#include "unicode/translate_unicode.h"

namespace {
// A message of the load: the path as the file system names it, then the rest.
void ShowMessage(void* context, const DictMessage& m)
{
    const auto* message = static_cast<const LoaderMessage*>(context);
    std::string shown =
        QFile::decodeName(QByteArray(m.text.data(), static_cast<qsizetype>(m.pathLength))).toStdString();
    shown += m.text.substr(m.pathLength);
    (*message)(shown, m.error);
}
}  // namespace

LoadOutcome LoadDictionaryFile(const std::string& path, const LoaderMessage& message)
{
    const DictLanguage language =
        QLocale::system().language() == QLocale::Japanese ? DictLanguage::kJapanese : DictLanguage::kEnglish;
    const DictLoadSink sink{const_cast<LoaderMessage*>(&message), ShowMessage, nullptr, language};
    const DictLoad load = LoadDictionaryFile(path.c_str(), DictFileEncoding::kFound, &sink);
    LoadOutcome outcome;
    outcome.completed = load.completed();
    outcome.utf8 = load.read && load.form == DictTextForm::kUtf8;
    outcome.form = load.form;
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

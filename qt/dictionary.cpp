// The dictionary and the translation over the portable core and the Unicode
// translation beside it.
#include "qt/dictionary.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "unicode/dict_list.h"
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

// The reader's messages in the desktop's language, each through message.
DictLoadSink SinkFor(const LoaderMessage& message)
{
    const DictLanguage language =
        QLocale::system().language() == QLocale::Japanese ? DictLanguage::kJapanese : DictLanguage::kEnglish;
    return DictLoadSink{const_cast<LoaderMessage*>(&message), ShowMessage, nullptr, language, DictTarget::kUnicodeText};
}
}  // namespace

LoadOutcome LoadDictionaries(const std::vector<std::string>& files, const LoaderMessage& message)
{
    const DictLoadSink sink = SinkFor(message);
    std::vector<DictListFile> list;
    for (const std::string& file : files) list.push_back({file, DictFileEncoding::kFound});
    const DictListLoad load = LoadDictionaryList(list, &sink);
    LoadOutcome outcome;
    outcome.completed = load.completed();
    if (!load.files.empty()) {
        outcome.utf8 = load.files[0].read && load.files[0].form == DictTextForm::kUtf8;
        outcome.form = load.files[0].form;
    }
    return outcome;
}

std::string LoadMessagesText(const std::vector<std::string>& messages, bool japanese)
{
    if (messages.size() == 1) return messages[0];
    const std::string count = std::to_string(messages.size());
    std::string text = japanese ? "辞書の読み込みで " + count + " 件のメッセージがあります:\n"
                                : count + " messages while loading the dictionary:\n";
    for (std::size_t i = 0; i < messages.size() && i < kListedMessages; ++i) text += messages[i] + "\n";
    if (messages.size() > kListedMessages) {
        const std::string more = std::to_string(messages.size() - kListedMessages);
        text += japanese ? "ほか " + more + " 件" : "and " + more + " more";
    }
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

bool DictionaryLoaded() { return DictTableExists(); }

bool TranslateClipboardText(const std::string& text, std::string* result)
{
    if (!DictionaryLoaded()) return false;
    return TranslateUtf8Text(text, result, 0);
}

std::string LoadedCaption(const std::string& title) { return "Durevo - " + title; }

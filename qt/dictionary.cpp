// The dictionary and the translation over the portable core and the Unicode
// translation beside it.
#include "qt/dictionary.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include "core/dict_load.h"
#include "core/dict_entry.h"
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
    const DictLoadSink sink{const_cast<LoaderMessage*>(&message), ShowMessage, nullptr, language,
                            DictTarget::kUnicodeText};
    const DictLoad load = LoadDictionaryFile(path.c_str(), DictFileEncoding::kFound, &sink);
    LoadOutcome outcome;
    outcome.completed = load.completed();
    outcome.utf8 = load.read && load.form == DictTextForm::kUtf8;
    outcome.form = load.form;
    return outcome;
}

LoadOutcome LoadDictionaries(const std::vector<std::string>& files, const LoaderMessage& message)
{
    // LIST-RULE: the shared reader of several files replaces this.
    return LoadDictionaryFile(files.front(), message);
}

namespace {
// The pairs of the table in use, bucket by bucket in list order; added again
// in that order they make the same table.
std::vector<std::pair<std::string, std::string>> TablePairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!DictTableExists()) return pairs;
    for (std::uint16_t bucket = 0; bucket < kDictBuckets; ++bucket) {
        for (const DictEntry* e = DictBucketHead(bucket); e != nullptr; e = e->next) {
            pairs.emplace_back(e->search, e->replacement);
        }
    }
    return pairs;
}
}  // namespace

LoadOutcome ReloadDictionaries(const std::vector<std::string>& files, const LoaderMessage& message)
{
    const bool had = DictTableExists();
    const auto pairs = TablePairs();
    const LoadOutcome outcome = LoadDictionaries(files, message);
    if (outcome.completed || !had) return outcome;
    // Put back what was in use, whatever the failed load left.
    FreeDictTable();
    if (AllocDictTable() == 0) return outcome;
    for (const auto& [search, replacement] : pairs) {
        if (AddDictEntry(search.c_str(), replacement.c_str()) == 0) break;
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

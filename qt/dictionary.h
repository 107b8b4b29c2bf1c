// The dictionary in use and the translation, over the portable core and the
// Unicode translation: what the window and the watcher need of them, in
// their own terms. The dictionary's path is the caller's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "unicode/dict_reader.h"

// A message the loader shows: its text in UTF-8 (the Windows program's
// words) and whether it is an error (hand) or a warning (exclamation).
using LoaderMessage = std::function<void(const std::string& text, bool error)>;

struct LoadOutcome {
    bool completed = false;                       // read to the end of its data: the caption names it
    bool utf8 = false;                            // the file was read as UTF-8 and converted
    DictTextForm form = DictTextForm::kShiftJis;  // what the file was read as
};

// Loads the files (paths as the file system's bytes) in order in place of
// the dictionary in use, reporting through message, through the shared list
// reader (unicode/dict_list.h): where two hold the same search string, the
// earlier file wins, and the new table replaces the one in use only once
// every file has loaded whole; else the pairs in use stay. Each file is read
// by the dictionary reader (unicode/dict_reader.h), its encoding found as the
// reader finds it: a byte-order mark decides, else valid UTF-8 is UTF-8,
// else Shift-JIS. A file that cannot be converted is refused with a message
// naming its line, never loaded as garbage. The reader's own messages are in
// Japanese on a Japanese desktop, else in English. The outcome's form is the
// first file's.
LoadOutcome LoadDictionaries(const std::vector<std::string>& files, const LoaderMessage& message);

// The messages of one load as the text of the one box that shows them: a
// message alone as it is; several counted, then listed one a line, the
// first kListedMessages of them and how many more there are.
constexpr std::size_t kListedMessages = 30;
std::string LoadMessagesText(const std::vector<std::string>& messages, bool japanese);

// Whether a dictionary is loaded (even an empty one).
bool DictionaryLoaded();

// Translates UTF-8 text: runs of characters with an exact Shift-JIS form go
// through the dictionary, every other character comes through as it was.
// false when no dictionary is loaded.
bool TranslateClipboardText(const std::string& text, std::string* result);

// The window caption after a completed load of the file titled title (UTF-8):
// "Durevo - glossary.dic".
std::string LoadedCaption(const std::string& title);

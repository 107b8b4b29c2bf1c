// Loading a list of dictionaries into one table, and where each pair came from.
#include "unicode/dict_list.h"

#include <cstring>

#include "core/dict_load.h"
#include "core/dict_table.h"

namespace {
// The loader's sink of one file of the list: each pair's place, then
// everything to the caller's own watcher.
struct Watch {
    DictListOrigins* origins;
    const LoadSink* outer;
    std::size_t file;
    unsigned long lineFeeds = 0;  // in the pieces before the current one
    unsigned long line = 1;       // the current piece's, in the file as it is
};

Watch* Of(void* context) { return static_cast<Watch*>(context); }

void OnPiece(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length)
{
    Watch* w = Of(context);
    // The loader's pieces keep every line feed of the file's text, and a
    // line longer than a piece continues in the next: the line is counted,
    // not taken from the loader's 16-bit number.
    w->line = 1 + w->lineFeeds;
    for (std::size_t i = 0; i < length; ++i) w->lineFeeds += bytes[i] == '\n';
    if (w->outer && w->outer->piece) w->outer->piece(w->outer->context, lineNumber, bytes, length);
}

void OnTokens(void* context, const char* search, const char* replacement)
{
    const Watch* w = Of(context);
    if (w->outer && w->outer->tokens) w->outer->tokens(w->outer->context, search, replacement);
}

void OnPair(void* context, const char* search, const char* replacement, bool added)
{
    Watch* w = Of(context);
    if (added && *search != '\0') {
        const DictEntry* entry = DictFind(search);
        const DictPairPlace here{w->file, w->line};
        const auto [at, made] = w->origins->places.try_emplace(entry, here);
        if (!made && at->second.file < w->file)
            w->origins->shadowed.push_back({search, entry->replacement, replacement, at->second, here});
    }
    if (w->outer && w->outer->pair) w->outer->pair(w->outer->context, search, replacement, added);
}

void OnMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    const Watch* w = Of(context);
    if (w->outer && w->outer->message) w->outer->message(w->outer->context, text, severity, pathLength);
}
}  // namespace

std::optional<DictPairPlace> DictListOrigins::PlaceOf(const DictEntry* entry) const
{
    const auto found = places.find(entry);
    if (found == places.end()) return std::nullopt;
    return found->second;
}

bool DictListLoad::completed() const
{
    if (superseded || files.empty()) return false;
    for (const DictLoad& load : files) {
        if (!load.completed()) return false;
    }
    return true;
}

std::string DictListTitle(std::string_view firstTitle, std::size_t files)
{
    std::string title(firstTitle);
    if (files > 1) title += " (+" + std::to_string(files - 1) + ")";
    return title;
}

DictListLoad LoadDictionaryList(const std::vector<DictListFile>& files, const DictLoadSink* sink,
                                const DictFileRead& how, DictListOrigins* origins)
{
    DictListLoad list;
    if (origins) {
        origins->places.clear();
        origins->shadowed.clear();
    }
    if (files.empty()) return list;
    // A load that runs inside one of this list's messages finds the old
    // table already aside; it then gives that one back or releases it
    // itself, as its own outcome says.
    SetDictTableAside();
    unsigned expected = DictLoadsStarted();
    bool whole = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        DictLoadSink fileSink =
            sink ? *sink : DictLoadSink{nullptr, nullptr, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
        Watch watch{origins, fileSink.watcher, i};
        const LoadSink watcher{&watch, OnPiece, OnTokens, OnPair, OnMessage};
        if (origins) fileSink.watcher = &watcher;
        const char* path = files[i].path.c_str();
        const DictLoad load = i == 0 ? LoadDictionaryFile(path, files[i].encoding, &fileSink, how)
                                     : AddDictionaryFile(path, files[i].encoding, &fileSink, how);
        list.files.push_back(load);
        if (load.read) ++expected;
        if (DictLoadsStarted() != expected || load.result == kLoadSuperseded) {
            list.superseded = true;
            break;
        }
        if (!load.completed()) {
            whole = false;
            break;
        }
    }
    if (list.superseded) {
        // The newer load's table is the one in use; the old one is no longer wanted.
        ReleaseDictTableAside();
    } else if (whole) {
        ReleaseDictTableAside();
        return list;
    } else {
        RestoreDictTableAside();
    }
    if (origins) {
        origins->places.clear();
        origins->shadowed.clear();
    }
    return list;
}

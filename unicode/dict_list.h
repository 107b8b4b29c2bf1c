// Several dictionaries in order, read into one table: the earlier file wins
// a search string that two files hold, as within one file the first pair
// wins. Each pair is known by its file and line, for a trace of a
// translation and for the pairs that an earlier file shadows. The Win32
// build and durevo-qt load a list through here; the durevo command, which
// stops at the first file that does not load, adds its files one after
// another itself (AddDictionaryFile), with the same rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dict_entry.h"
#include "unicode/dict_reader.h"

// One file of a list, and how it is read.
struct DictListFile {
    std::string path;
    DictFileEncoding encoding = DictFileEncoding::kFound;
};

// Where a pair came from.
struct DictPairPlace {
    std::size_t file = 0;    // the file's place in the list, from 0
    unsigned long line = 0;  // the line of that file, from 1
    bool operator==(const DictPairPlace&) const = default;
};

// A pair of a later file whose search string an earlier file already gave:
// the earlier pair is the one in use, this one is dropped. The strings are
// the loader's bytes (Shift-JIS, carried characters as they are).
struct DictShadowedPair {
    std::string search;
    std::string keptReplacement;     // the earlier file's, in use
    std::string droppedReplacement;  // the later file's
    DictPairPlace kept, dropped;
};

// What a list's load learns of its pairs. The entries are those of the table
// the load made: valid while it is the current table.
struct DictListOrigins {
    std::unordered_map<const DictEntry*, DictPairPlace> places;  // the pair that made each entry
    // The pairs of later files that an earlier file shadows, in the order of
    // the list and its lines; a repeat within one file is that file's own
    // duplicate and is not listed.
    std::vector<DictShadowedPair> shadowed;
    // The place of entry's pair, or nullopt for an entry this load did not make.
    std::optional<DictPairPlace> PlaceOf(const DictEntry* entry) const;
};

struct DictListLoad {
    std::vector<DictLoad> files;  // each file's load, in order, up to the one that stopped the list
    bool superseded = false;      // another load began during one of the messages and took over the table
    // Every file read whole: the list's table is in use.
    bool completed() const;
};

// Loads the files, in order, into one new table. The table in use is set
// aside first (core/dict_table.h) and replaced only once every file has
// loaded whole; a file that is refused or cannot be opened, one that
// changed while read, or memory that runs out stops the list there: its
// message says why, the new table is released and the table in use before
// it, with all its pairs, stays in use. With an empty list nothing changes.
// sink sees every file's messages, each naming its own path. origins, when
// given, is filled as the pairs come (and cleared first). A load that a
// message of this one lets start (a window's menu stays usable while a box
// is up) takes the table over: this one then ends, marked superseded, and
// leaves the table to it.
DictListLoad LoadDictionaryList(const std::vector<DictListFile>& files, const DictLoadSink* sink,
                                const DictFileRead& how = {}, DictListOrigins* origins = nullptr);

// What a caption names for a list: the first file's title, and how many
// files follow it: "glossary.dic (+2)"; the title alone for a list of one.
// The title's bytes are kept as they are (Shift-JIS or UTF-8).
std::string DictListTitle(std::string_view firstTitle, std::size_t files);

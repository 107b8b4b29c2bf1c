// What `durevo check` finds in a dictionary file: the loader's own view of
// each piece, watched through its sink, turned into findings for the person
// who wrote the file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/load_report.h"
#include "unicode/dict_list.h"

enum class Severity { Note, Warning, Error };

const char* SeverityName(Severity severity);

// Parses "note", "warning" or "error"; false for anything else.
bool ParseSeverity(const std::string& name, Severity* severity);

struct Finding {
    unsigned long line = 0;   // the line of the file; 0 for the file as a whole
    unsigned long piece = 0;  // the piece the loader counts as that line; 0 with line 0
    Severity severity = Severity::Note;
    std::string kind;               // a stable name: "duplicate", "long-line", ...
    std::string message;            // one line of UTF-8
    unsigned long relatedLine = 0;  // the other line a finding names, or 0
    std::string relatedFile;        // the other file it names (a pair an earlier file shadows), or empty
};

// The table as the scan sees it.
struct TableShape {
    unsigned long entries = 0;
    unsigned bucketsUsed = 0;
    std::map<unsigned long, unsigned> bucketsBySize;  // entries in a bucket -> buckets of that size
    unsigned long longestBucket = 0;                  // entries in the fullest bucket
    unsigned longestBucketIndex = 0;
    // The scan's index reads the text two bytes at a time for as long as some
    // search string may go on, so the longest search string bounds the bytes
    // one scan step reads.
    unsigned long longestSearch = 0;
    unsigned longestSearchBucket = 0;
    // A walk of one bucket's list, which the index stands in for, compares
    // each candidate until its first differing byte: the sum of a bucket's
    // search lengths bounds the bytes such a walk compares.
    unsigned long worstByteComparisons = 0;
    unsigned worstByteBucket = 0;
};

// The table's shape as lines for a person: entries, buckets, the sizes of the
// buckets (in ranges when there are many) and what one scan step reads.
std::string TableShapeText(const TableShape& shape);

struct CheckResult {
    std::vector<Finding> findings;  // in order of line
    TableShape table;
    unsigned long pairs = 0;   // entries the file added to the table
    unsigned long lines = 0;   // lines of the file the loader read
    unsigned long pieces = 0;  // the pieces it read them as
    bool completed = false;    // the load read its data to the end
    // The file read again gave what the loader read, so the checks of the
    // file's own bytes (byte-order mark, encoding, 0x1A) ran.
    bool fileChecked = false;
    unsigned errors = 0, warnings = 0, notes = 0;

    // 0 when nothing worse than a note was found, 1 otherwise (the load also
    // ended early or could not run).
    int ExitStatus() const;
};

// Several dictionaries checked in order, as they are loaded into one table:
// which file made each entry, so that a later file's pair for the same
// search string is reported as shadowed, naming both files' lines.
struct CheckList {
    std::vector<std::string> names;  // as the findings name them
    std::size_t file = 0;            // the file being checked
    DictListOrigins entries;         // the entries the earlier files made, and where
};

// Loads the file with the program's loader and reports what it did. The table
// stays loaded afterwards. With list, the file is list->file of several: it
// is loaded into the table after the earlier ones (unless it is the first),
// its pairs that an earlier file holds are findings of the kind "shadowed",
// and the entries it makes are noted in list->entries.
CheckResult CheckDictionary(const std::string& path, Encoding encoding, MessageDisplay display = MessageDisplay::Utf8,
                            CheckList* list = nullptr);

// The shape of the current table.
TableShape MeasureTable();

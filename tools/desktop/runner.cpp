// The scenario runner: reads the script line by line, looks each command up
// in the tables of commands.h, carries it out on the desktop, prints what
// changed on the screen after it, and stops at the first expectation that
// does not hold.
#include "tools/desktop/runner.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "tools/desktop/commands.h"
#include "tools/desktop/script.h"
#include "unicode/byte_display.h"

using sim::DesktopError;

// Takes a script from its text to an exit status. Construction splits the text into lines and
// enters the desktop's folder; Run then walks the lines, Split makes words of each, and Command
// calls the table function, which comes back to the helpers here to read its words and compare
// results. Helpers report failure by throwing ScriptError or Mismatch, and Run alone turns these
// into a message and a status. Those that take the index by reference move it past the words they
// use.
Runner::Runner(const std::string& file, const std::string& text, sim::Program program,
               const sim::ResourceSet& resources, std::ostream& output)
    : desktop(program, resources),
      out(output),
      // Taken now: the desktop makes its own folder the current directory.
      scriptDir(std::filesystem::absolute(file).parent_path()),
      transcript(desktop, foreign, out),
      file_(file)
{
    std::string line;
    // A byte order mark in front of the first line is no part of it.
    std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF line still has its CR. Left in place, it would
        // keep a heredoc's terminator line from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
    RememberMains();
    // Paths in the script, and those the program is handed, are relative to
    // the desktop's folder.
    std::error_code ignored;
    // On failure the path stays empty, and the destructor then leaves the current directory alone.
    previousDir_ = std::filesystem::current_path(ignored);
    std::filesystem::current_path(desktop.Root());
}

Runner::~Runner()
{
    // Errors are dropped because an exception must not leave a destructor. This body runs before
    // the members are destroyed, so the desktop's folder is left before the desktop goes.
    std::error_code ignored;
    if (!previousDir_.empty()) std::filesystem::current_path(previousDir_, ignored);
}

int Runner::Run()
{
    try {
        // The index is a member because Split moves it on over the lines of a heredoc.
        for (at_ = 0; at_ < lines_.size(); ++at_) {
            const std::string& line = lines_[at_];
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            // Fixed before Split, so an error inside a heredoc is reported at the line of its
            // command.
            lineNo_ = at_ + 1;
            const Words words = Split(line);
            if (words.empty()) continue;
            out << "> " << line.substr(first) << "\n";
            const std::size_t logMark = desktop.Log().size();
            // Taken before the command runs: with 3 edit texts now, those from index 3 on belong
            // to this step. Expectations leave the mark alone, so several in a row judge the same
            // step, and a batch keeps the mark of its together.
            if (words[0].text != "expect" && (!batching || words[0].text == "together"))
                step = Mark{desktop.EditTexts().size(), desktop.Showings().size(), desktop.Moment(),
                            desktop.ClipboardHandle(CF_TEXT)};
            try {
                Command(words);
            } catch (const DesktopError& e) {
                // Turned into a ScriptError so that the handler below adds the file and line and
                // ends the run.
                throw ScriptError{e.what()};
            }
            if (printLog)
                for (std::size_t i = logMark; i < desktop.Log().size(); ++i)
                    out << "  | " << Cp932ForDisplay(desktop.Log()[i]) << "\n";
            RememberMains();
            transcript.PrintChanges();
        }
    } catch (const ScriptError& e) {
        out << file_ << ":" << lineNo_ << ": error: " << e.what << "\n";
        return kScriptError;
    } catch (const Mismatch& e) {
        out << file_ << ":" << lineNo_ << ": expectation failed: " << e.what << "\n";
        return kScriptExpectationFailed;
    }
    if (batching) {
        out << file_ << ": error: together without its end\n";
        return kScriptError;
    }
    out << "All expectations held.\n";
    return kScriptPassed;
}

void Runner::Command(const Words& w)
{
    // FindEntry sets this to the index of the first word after the command's own, which the
    // function takes as its first argument.
    std::size_t next = 0;
    const Entry* e = FindEntry(Commands(), w, 0, next);
    if (!e) Error("unknown command " + w[0].text);
    e->run(*this, w, next);
}

Words Runner::Split(const std::string& line)
{
    const TextError error = [this](const std::string& what) { Error(what); };
    Words words = SplitWords(line, error);
    // A heredoc: the lines up to the terminator are the last word's bytes.
    if (!words.empty() && !words.back().quoted && words.back().text.compare(0, 2, "<<") == 0) {
        std::string tag = words.back().text.substr(2);
        bool escapes = false;
        if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
            tag = tag.substr(1, tag.size() - 2), escapes = true;
        if (tag.empty()) Error("a heredoc needs a terminator word after <<");
        std::string body;
        bool ended = false;
        // Starts at the line after the command and stops on the terminator, which the loop in Run
        // then steps over. The terminator must be the whole line, without indentation.
        while (++at_ < lines_.size()) {
            if (lines_[at_] == tag) {
                ended = true;
                break;
            }
            // Lines ab and cd give "ab\ncd\n" after a plain tag, but "abcd" after a quoted one,
            // where a line break has to be written as an escape.
            body += ScriptBytes(lines_[at_], escapes, error) + (escapes ? "" : "\n");
        }
        if (!ended) Error("the heredoc has no line " + tag);
        words.back().text = body;
        words.back().quoted = true;
    }
    return words;
}

// Each copy's main window, as long as it has one, so that a window that is
// gone can still be named.
void Runner::RememberMains() const
{
    // Copies count from 1. One that has ended or has no main window keeps its earlier entry.
    for (int c = 1; c <= desktop.Copies(); ++c)
        if (desktop.Running(c))
            if (HWND main = desktop.MainWindow(c)) mains_[c] = main;
}

// -- Reading a command's words ------------------------------------------------

void Runner::Error(const std::string& what) const { throw ScriptError{what}; }

const std::string& Runner::Arg(const Words& w, std::size_t i, const char* what) const
{
    if (i >= w.size()) Error(std::string("missing ") + what);
    return w[i].text;
}

// Resource names are tried first, then base 0, so 0x10 is 16 and 010 is 8.
long Runner::Number(const Words& w, std::size_t i, const char* what) const
{
    const std::string& s = Arg(w, i, what);
    long value = 0;
    if (desktop.Symbol(s, value)) return value;
    char* end = nullptr;
    value = std::strtol(s.c_str(), &end, 0);
    // The empty word needs its own test: strtol stops at its terminating NUL, just as after a
    // complete number.
    if (s.empty() || *end) Error(std::string(what) + " must be a number or a resource name, not " + s);
    return value;
}

int Runner::Copy(const Words& w, std::size_t i) const
{
    const long n = Number(w, i, "copy number");
    if (n < 1 || n > desktop.Copies()) Error("no copy " + std::to_string(n) + " has been started");
    return static_cast<int>(n);
}

// For commands that need a live window; unlike WindowRef, it does not fall back on a remembered
// one.
HWND Runner::Main(int copy) const
{
    HWND h = desktop.MainWindow(copy);
    if (!h) Error("copy " + std::to_string(copy) + (desktop.Running(copy) ? " has no main window" : " has ended"));
    return h;
}

HWND Runner::WindowRef(const Words& w, std::size_t& i) const
{
    const std::string& s = Arg(w, i, "window");
    if (s == "none") return ++i, nullptr;
    // Names come before copy numbers; NewForeign refuses names that could be read as either.
    auto f = foreign.find(s);
    if (f != foreign.end()) return ++i, f->second;
    if (s == "copy") ++i;
    const int copy = Copy(w, i++);
    if (Has(w, i, "pane")) {
        ++i;
        HWND p = desktop.Pane(copy);
        if (!p) Error("copy " + std::to_string(copy) + " has no pane");
        return p;
    }
    // A live window refreshes the memory. Otherwise the last one seen is returned, even if it is
    // gone, or null if there was none.
    if (HWND main = desktop.MainWindow(copy)) return mains_[copy] = main;
    return mains_.count(copy) ? mains_[copy] : nullptr;
}

HWND Runner::Foreign(const std::string& name) const
{
    auto it = foreign.find(name);
    if (it == foreign.end()) Error("no other program's window is named " + name);
    return it->second;
}

HWND Runner::NewForeign(const std::string& name, bool editor)
{
    if (foreign.count(name)) Error("a window named " + name + " exists already");
    // WindowRef would take these words for no window, a copy or a copy's number, so the window
    // could not be reached by name.
    if (name == "none" || name == "copy" || name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        Error("a window cannot be named " + name);
    return foreign[name] = desktop.AddForeignWindow(name, editor);
}

UINT Runner::Message(const std::string& name) const
{
    long value = 0;
    if (sim::MessageByName(name, value)) return static_cast<UINT>(value);
    char* end = nullptr;
    value = std::strtol(name.c_str(), &end, 0);
    if (name.empty() || *end) Error("unknown message " + name);
    return static_cast<UINT>(value);
}

// A bare 1 is the number 1, while `copy 1` is the handle of that copy's main window. The first
// character may be read even in an empty word, where it is NUL.
LPARAM Runner::Param(const Words& w, std::size_t& i) const
{
    const std::string& s = Arg(w, i, "parameter");
    long value = 0;
    if (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || desktop.Symbol(s, value)) {
        value = Number(w, i, "parameter");
        ++i;
        return static_cast<LPARAM>(value);
    }
    return reinterpret_cast<LPARAM>(WindowRef(w, i));
}

// A live window wins over a number, and other programs' windows are recognised by handle even when
// gone. A small value such as 5 that is no window stays "5".
std::string Runner::ParamOf(WPARAM v) const
{
    HWND h = reinterpret_cast<HWND>(v);
    if (v && desktop.Exists(h)) return WindowName(h);
    for (auto& [name, hwnd] : foreign)
        if (hwnd == h) return WindowName(h);
    if (v >= 16) {
        // A window that no longer exists is named as it was.
        const std::string n = WindowName(h);
        if (n.compare(0, 4, "copy") == 0) return n;
    }
    return std::to_string(static_cast<long>(v));
}

// Gives the expected side in the form ParamOf gives the actual one, so the two compare as strings:
// 0x10 becomes "16".
std::string Runner::ParamText(const Words& w, std::size_t& i) const
{
    const std::string& s = Arg(w, i, "parameter");
    if (std::isdigit(static_cast<unsigned char>(s[0]))) {
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 0);
        if (!*end) return ++i, std::to_string(v);
    }
    return WindowName(WindowRef(w, i));
}

// -- Comparing ------------------------------------------------------------------

void Runner::Same(const std::string& what, const std::string& got, const std::string& want) const
{
    if (got == want) return;
    // Counts from 0. If one string is the start of the other, this ends at the shorter length:
    // "cat" against "cats" gives 3.
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    throw Mismatch{what + "\n  expected " + Show(want) + " [" + HexBytes(want) + "]\n  got      " + Show(got) + " [" +
                   HexBytes(got) + "]\n  the first difference is at byte " + std::to_string(at)};
}

// For readable text, where hex and a byte position would add nothing.
void Runner::SameText(const std::string& what, const std::string& got, const std::string& want) const
{
    if (got == want) return;
    throw Mismatch{what + "\n  expected " + want + "\n  got      " + got};
}

void Runner::SameNumber(const std::string& what, long got, long want) const
{
    SameText(what, std::to_string(got), std::to_string(want));
}

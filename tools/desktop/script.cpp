// The scenario language: reads a script line by line, plays each command on
// the desktop, prints what changed on the screen after it, and stops at the
// first expectation that does not hold.
#include "tools/desktop/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "tools/encoding.h"

namespace {

using sim::Desktop;
using sim::DesktopError;

// The script cannot go on: a bad command, or an action the desktop refused.
struct ScriptError {
    std::string what;
};
// An expectation did not hold.
struct Mismatch {
    std::string what;
};

// Text for people: CP932 as UTF-8, bytes that form no character and control
// bytes (line ends, tabs, 0x08) as \xHH, so each item stays on one line.
std::string Show(const std::string& bytes)
{
    std::string out = "\"", run;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c != 0x7F) {
            run += static_cast<char>(c);
            continue;
        }
        out += Cp932ForDisplay(run);
        run.clear();
        char e[8];
        std::snprintf(e, sizeof e, "\\x%02X", c);
        out += e;
    }
    return out + Cp932ForDisplay(run) + "\"";
}

std::string HexBytes(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char e[4];
        std::snprintf(e, sizeof e, "%02X", c);
        if (!out.empty()) out += ' ';
        out += e;
    }
    return out;
}

// A word of a command line: the text as written, and its bytes when it was a
// quoted string (UTF-8 turned into CP932, escapes into their bytes).
struct Word {
    std::string text;
    bool quoted = false;
};

class Script {
public:
    Script(const std::string& file, const std::string& text, sim::Program program, const sim::ResourceSet& resources,
           std::ostream& out)
        : file_(file),
          // Taken now: the desktop makes its own folder the current directory.
          scriptDir_(std::filesystem::absolute(file).parent_path()),
          desktop_(program, resources),
          out_(out)
    {
        std::string line;
        // A byte order mark in front of the first line is no part of it.
        std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
        Snapshot(shown_);
        // Paths in the script, and those the program is handed, are relative
        // to the desktop's folder.
        std::error_code ignored;
        previousDir_ = std::filesystem::current_path(ignored);
        std::filesystem::current_path(desktop_.Root());
    }

    ~Script()
    {
        std::error_code ignored;
        if (!previousDir_.empty()) std::filesystem::current_path(previousDir_, ignored);
    }

    int Run()
    {
        try {
            for (at_ = 0; at_ < lines_.size(); ++at_) {
                const std::string& line = lines_[at_];
                std::size_t first = line.find_first_not_of(" \t");
                if (first == std::string::npos || line[first] == '#') continue;
                lineNo_ = at_ + 1;
                std::vector<Word> words = Split(line);
                if (words.empty()) continue;
                out_ << "> " << line.substr(first) << "\n";
                const std::size_t logMark = desktop_.Log().size();
                try {
                    Command(words);
                } catch (const DesktopError& e) {
                    throw ScriptError{e.what()};
                }
                if (printLog_)
                    for (std::size_t i = logMark; i < desktop_.Log().size(); ++i)
                        out_ << "  | " << Cp932ForDisplay(desktop_.Log()[i]) << "\n";
                PrintChanges();
            }
        } catch (const ScriptError& e) {
            out_ << file_ << ":" << lineNo_ << ": error: " << e.what << "\n";
            return kScriptError;
        } catch (const Mismatch& e) {
            out_ << file_ << ":" << lineNo_ << ": expectation failed: " << e.what << "\n";
            return kScriptExpectationFailed;
        }
        out_ << "All expectations held.\n";
        return kScriptPassed;
    }

private:
    // -- Reading the script ------------------------------------------------

    [[noreturn]] void Error(const std::string& what) { throw ScriptError{what}; }

    // Turns the text between quotes into bytes: UTF-8 becomes CP932, \xHH a
    // byte, \n \r \t \\ \" \0 their bytes.
    std::string Bytes(const std::string& text, bool escapes)
    {
        std::string out, run;
        auto flush = [&] {
            if (run.empty()) return;
            Conversion c = Utf8ToCp932(run);
            if (!c.ok) Error("text has no CP932 form: " + run);
            out += c.text;
            run.clear();
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (!escapes || c != '\\' || i + 1 >= text.size()) {
                run += c;
                continue;
            }
            char e = text[++i];
            flush();
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '0':
                    out += '\0';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                case 'x': {
                    const std::string hex = text.substr(i + 1, 2);
                    if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                        !std::isxdigit(static_cast<unsigned char>(hex[1])))
                        Error("\\x needs two hex digits");
                    out += static_cast<char>(std::stoi(hex, nullptr, 16));
                    i += 2;
                    break;
                }
                default:
                    Error(std::string("unknown escape \\") + e);
            }
        }
        flush();
        return out;
    }

    std::vector<Word> Split(const std::string& line)
    {
        std::vector<Word> words;
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            if (line[i] == '#') break;  // a comment to the end of the line
            Word w;
            if (line[i] == '"') {
                std::string raw;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        raw += line.substr(i, 2);
                        i += 2;
                        continue;
                    }
                    if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    raw += line[i++];
                }
                if (!closed) Error("a string without its closing quote");
                w.text = Bytes(raw, true);
                w.quoted = true;
            } else {
                std::size_t end = line.find_first_of(" \t", i);
                if (end == std::string::npos) end = line.size();
                w.text = line.substr(i, end - i);
                i = end;
            }
            words.push_back(w);
        }
        // A heredoc: the lines up to the terminator are the last word's bytes.
        if (!words.empty() && !words.back().quoted && words.back().text.compare(0, 2, "<<") == 0) {
            std::string tag = words.back().text.substr(2);
            bool escapes = false;
            if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
                tag = tag.substr(1, tag.size() - 2), escapes = true;
            if (tag.empty()) Error("a heredoc needs a terminator word after <<");
            std::string body;
            bool ended = false;
            while (++at_ < lines_.size()) {
                if (lines_[at_] == tag) {
                    ended = true;
                    break;
                }
                body += Bytes(lines_[at_], escapes) + (escapes ? "" : "\n");
            }
            if (!ended) Error("the heredoc has no line " + tag);
            words.back().text = body;
            words.back().quoted = true;
        }
        return words;
    }

    // -- Arguments ---------------------------------------------------------

    const std::string& Arg(const std::vector<Word>& w, std::size_t i, const char* what)
    {
        if (i >= w.size()) Error(std::string("missing ") + what);
        return w[i].text;
    }

    long Number(const std::vector<Word>& w, std::size_t i, const char* what)
    {
        const std::string& s = Arg(w, i, what);
        long value = 0;
        if (desktop_.Symbol(s, value)) return value;
        char* end = nullptr;
        value = std::strtol(s.c_str(), &end, 0);
        if (s.empty() || *end) Error(std::string(what) + " must be a number or a resource name, not " + s);
        return value;
    }

    int Copy(const std::vector<Word>& w, std::size_t i)
    {
        const long n = Number(w, i, "copy number");
        if (n < 1 || n > desktop_.Copies()) Error("no copy " + std::to_string(n) + " has been started");
        return static_cast<int>(n);
    }

    HWND Main(int copy)
    {
        HWND h = desktop_.MainWindow(copy);
        if (!h) Error("copy " + std::to_string(copy) + (desktop_.Running(copy) ? " has no main window" : " has ended"));
        return h;
    }

    // A window: "none", a copy's number (its main window), "N pane", or the
    // name of another program's window. Consumes one or two words.
    HWND WindowRef(const std::vector<Word>& w, std::size_t& i)
    {
        const std::string& s = Arg(w, i, "window");
        if (s == "none") return ++i, nullptr;
        auto f = foreign_.find(s);
        if (f != foreign_.end()) return ++i, f->second;
        const int copy = Copy(w, i++);
        if (i < w.size() && w[i].text == "pane") {
            ++i;
            HWND p = desktop_.Pane(copy);
            if (!p) Error("copy " + std::to_string(copy) + " has no pane");
            return p;
        }
        return desktop_.MainWindow(copy);
    }

    UINT Message(const std::string& name)
    {
        static const std::map<std::string, UINT> names = {{"WM_DRAWCLIPBOARD", WM_DRAWCLIPBOARD},
                                                          {"WM_CHANGECBCHAIN", WM_CHANGECBCHAIN},
                                                          {"WM_PASTE", WM_PASTE},
                                                          {"WM_ACTIVATE", WM_ACTIVATE},
                                                          {"WM_SETFOCUS", WM_SETFOCUS},
                                                          {"WM_KILLFOCUS", WM_KILLFOCUS},
                                                          {"WM_KEYDOWN", WM_KEYDOWN},
                                                          {"WM_CHAR", WM_CHAR},
                                                          {"WM_COMMAND", WM_COMMAND}};
        auto it = names.find(name);
        if (it == names.end()) Error("unknown message " + name);
        return it->second;
    }

    std::string WindowName(HWND h) { return desktop_.Describe(h); }

    // -- Expectations ------------------------------------------------------

    void Same(const std::string& what, const std::string& got, const std::string& want)
    {
        if (got == want) return;
        std::size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
        throw Mismatch{what + "\n  expected " + Show(want) + " [" + HexBytes(want) + "]\n  got      " + Show(got) +
                       " [" + HexBytes(got) + "]\n  the first difference is at byte " + std::to_string(at)};
    }
    void SameText(const std::string& what, const std::string& got, const std::string& want)
    {
        if (got == want) return;
        throw Mismatch{what + "\n  expected " + want + "\n  got      " + got};
    }
    void SameNumber(const std::string& what, long got, long want)
    {
        SameText(what, std::to_string(got), std::to_string(want));
    }

    const sim::ChooserRecord& LastChooser()
    {
        if (desktop_.Choosers().empty()) throw Mismatch{"the file chooser was never opened"};
        return desktop_.Choosers().back();
    }

    void Expect(const std::vector<Word>& w)
    {
        const std::string& what = Arg(w, 1, "what to expect");
        if (what == "caption") {
            const int c = Copy(w, 2);
            Same("caption of copy " + std::to_string(c), desktop_.Text(Main(c)), Arg(w, 3, "caption"));
        } else if (what == "pane") {
            const int c = Copy(w, 2);
            HWND p = desktop_.Pane(c);
            if (!p) throw Mismatch{"copy " + std::to_string(c) + " has no pane"};
            Same("pane of copy " + std::to_string(c), desktop_.Text(p), Arg(w, 3, "pane text"));
        } else if (what == "pane-length") {
            const int c = Copy(w, 2);
            HWND p = desktop_.Pane(c);
            if (!p) throw Mismatch{"copy " + std::to_string(c) + " has no pane"};
            SameNumber("length in bytes of the pane's text in copy " + std::to_string(c),
                       static_cast<long>(desktop_.Text(p).size()), Number(w, 3, "length"));
        } else if (what == "pane-selection") {
            const int c = Copy(w, 2);
            Same("selection in the pane of copy " + std::to_string(c), desktop_.PaneSelection(c), Arg(w, 3, "text"));
        } else if (what == "checked" || what == "unchecked") {
            const int c = Copy(w, 2);
            const long id = Number(w, 3, "command");
            const bool checked = desktop_.Checked(c, static_cast<UINT>(id));
            SameText("check mark of item " + w[3].text + " in copy " + std::to_string(c),
                     checked ? "checked" : "unchecked", what);
        } else if (what == "menu") {
            const int c = Copy(w, 2);
            std::string got;
            for (const std::string& line : desktop_.MenuTexts(c)) got += line + "\n";
            Same("menu of copy " + std::to_string(c), got, Arg(w, 3, "menu lines"));
        } else if (what == "clipboard") {
            const std::string& want = Arg(w, 2, "clipboard text");
            if (!w[2].quoted && want == "none") {
                SameText("clipboard text",
                         desktop_.ClipboardHasText() ? "text " + Show(desktop_.ClipboardText()) : "none", "none");
            } else {
                if (!desktop_.ClipboardHasText()) throw Mismatch{"the clipboard holds no text; expected " + Show(want)};
                Same("clipboard text", desktop_.ClipboardText(), want);
            }
        } else if (what == "clipboard-block") {
            Same("clipboard's text block, every byte", desktop_.ClipboardBlock(), Arg(w, 2, "bytes"));
        } else if (what == "clipboard-size") {
            SameNumber("size of the clipboard's text block", static_cast<long>(desktop_.ClipboardBlock().size()),
                       Number(w, 2, "size"));
        } else if (what == "clipboard-has") {
            const std::string& f = Arg(w, 2, "format");
            const UINT format = f == "text"     ? CF_TEXT
                                : f == "bitmap" ? CF_BITMAP
                                                : static_cast<UINT>(Number(w, 2, "format"));
            SameText("clipboard format " + f, desktop_.ClipboardHas(format) ? "present" : "absent", "present");
        } else if (what == "box" || what == "shown-box") {
            // The open box (the last opened), or the I-th box shown in the run.
            const sim::BoxRecord* box = nullptr;
            std::size_t first = 2;
            std::string name = "the open message box";
            if (what == "box") {
                box = desktop_.OpenBox();
                if (!box) throw Mismatch{"no message box is open"};
            } else {
                const long n = Number(w, 2, "box number");
                if (n < 1 || n > static_cast<long>(desktop_.Boxes().size()))
                    throw Mismatch{"message box " + std::to_string(n) + " was never shown (" +
                                   std::to_string(desktop_.Boxes().size()) + " so far)"};
                box = &desktop_.Boxes()[static_cast<std::size_t>(n - 1)];
                first = 3;
                name = "message box " + std::to_string(n);
            }
            Same("text of " + name, box->text, Arg(w, first, "box text"));
            for (std::size_t i = first + 1; i < w.size(); i += 2) {
                const std::string& key = w[i].text;
                const std::string& value = Arg(w, i + 1, "value");
                if (key == "caption")
                    Same("caption of " + name, box->caption, value);
                else if (key == "icon")
                    SameText("icon of " + name, Icon(box->style), value);
                else if (key == "owner")
                    SameText("owner of " + name, box->owner ? WindowName(box->owner) : "none", value);
                else if (key == "copy")
                    SameNumber("copy that opened " + name, box->copy, std::stol(value));
                else
                    Error("expect box: unknown part " + key);
            }
        } else if (what == "no-box") {
            if (const sim::BoxRecord* box = desktop_.OpenBox())
                throw Mismatch{"a message box is open: " + Show(box->text)};
        } else if (what == "boxes") {
            SameNumber("message boxes shown so far", static_cast<long>(desktop_.Boxes().size()), Number(w, 2, "count"));
        } else if (what == "pastes") {
            SameNumber("paste requests so far", static_cast<long>(desktop_.Pastes().size()), Number(w, 2, "count"));
        } else if (what == "paste") {
            const long n = Number(w, 2, "paste number");
            if (n < 1 || n > static_cast<long>(desktop_.Pastes().size()))
                throw Mismatch{"paste request " + std::to_string(n) + " was never made (" +
                               std::to_string(desktop_.Pastes().size()) + " so far)"};
            const sim::PasteRecord& p = desktop_.Pastes()[static_cast<std::size_t>(n - 1)];
            SameText("target of paste request " + std::to_string(n), p.to, Arg(w, 3, "target"));
            if (w.size() > 5 && w[4].text == "from")
                SameNumber("copy that made paste request " + std::to_string(n), p.copy, Number(w, 5, "copy"));
        } else if (what == "helps") {
            SameNumber("help requests so far", static_cast<long>(desktop_.Help().size()), Number(w, 2, "count"));
        } else if (what == "help") {
            const long n = Number(w, 2, "help request number");
            if (n < 1 || n > static_cast<long>(desktop_.Help().size()))
                throw Mismatch{"help request " + std::to_string(n) + " was never made"};
            const sim::HelpRecord& h = desktop_.Help()[static_cast<std::size_t>(n - 1)];
            const std::string& file = Arg(w, 3, "help file");
            if (!w[3].quoted && file == "none")
                SameText("help file of request " + std::to_string(n), h.hasFile ? Show(h.file) : "none", "none");
            else
                Same("help file of request " + std::to_string(n), h.file, file);
            SameNumber("help command of request " + std::to_string(n), static_cast<long>(h.command),
                       HelpCommand(Arg(w, 4, "help command")));
            if (w.size() > 6 && w[5].text == "key")
                Same("keyword of help request " + std::to_string(n), h.key, w[6].text);
            if (w.size() > 6 && w[5].text == "data")
                SameNumber("data of help request " + std::to_string(n), static_cast<long>(h.data),
                           Number(w, 6, "data"));
        } else if (what == "ini") {
            const std::string& file = Arg(w, 2, "settings file");
            const std::string& section = Arg(w, 3, "section");
            const std::string& key = Arg(w, 4, "key");
            const std::string& want = Arg(w, 5, "value");
            char buffer[1024];
            GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", buffer, sizeof buffer, file.c_str());
            const std::string got = buffer;
            if (!w[5].quoted && want == "absent")
                SameText("key " + section + "/" + key, got == "\x01" ? "absent" : Show(got), "absent");
            else if (got == "\x01")
                throw Mismatch{"key " + section + "/" + key + " is absent; expected " + Show(want)};
            else
                Same("key " + section + "/" + key, got, want);
        } else if (what == "file" || what == "no-file") {
            const std::string path = desktop_.Root() + "/" + Arg(w, 2, "path");
            std::ifstream in(path, std::ios::binary);
            if (what == "no-file") {
                if (in) throw Mismatch{"the file " + w[2].text + " exists"};
                return;
            }
            if (!in) throw Mismatch{"no file " + w[2].text};
            std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Same("file " + w[2].text, got, Arg(w, 3, "file bytes"));
        } else if (what == "exit") {
            const int c = Copy(w, 2);
            if (desktop_.Running(c)) throw Mismatch{"copy " + std::to_string(c) + " is still running"};
            if (desktop_.EndedWithSession(c))
                throw Mismatch{"copy " + std::to_string(c) + " ended with the session, without an exit code"};
            SameNumber("exit code of copy " + std::to_string(c), desktop_.ExitCode(c), Number(w, 3, "exit code"));
        } else if (what == "running" || what == "ended") {
            const int c = Copy(w, 2);
            SameText("copy " + std::to_string(c), desktop_.Running(c) ? "running" : "ended", what);
        } else if (what == "state") {
            const int c = Copy(w, 2);
            SameText("state of copy " + std::to_string(c) + "'s window", StateOf(Main(c)), Arg(w, 3, "state"));
        } else if (what == "place") {
            const int c = Copy(w, 2);
            const RECT r = desktop_.Rect(Main(c));
            SameText("place of copy " + std::to_string(c) + "'s window (x y width height)", Place(r),
                     Arg(w, 3, "x") + " " + Arg(w, 4, "y") + " " + Arg(w, 5, "width") + " " + Arg(w, 6, "height"));
        } else if (what == "pane-size") {
            const int c = Copy(w, 2);
            HWND p = desktop_.Pane(c);
            if (!p) throw Mismatch{"copy " + std::to_string(c) + " has no pane"};
            const RECT r = desktop_.Rect(p);
            SameText("size of copy " + std::to_string(c) + "'s pane",
                     std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top),
                     Arg(w, 3, "width") + " " + Arg(w, 4, "height"));
        } else if (what == "active" || what == "focus" || what == "front") {
            std::size_t i = 2;
            HWND want = WindowRef(w, i);
            HWND got = what == "active"  ? desktop_.Active()
                       : what == "focus" ? desktop_.FocusWindow()
                                         : desktop_.Front();
            SameText(what == "front" ? "window in front" : what + " window", WindowName(got), WindowName(want));
        } else if (what == "received") {
            HWND h = Foreign(Arg(w, 2, "window"));
            const UINT m = Message(Arg(w, 3, "message"));
            long count = 0;
            for (const sim::Received& r : desktop_.ReceivedBy(h)) count += r.message == m;
            SameNumber(w[3].text + " messages received by " + w[2].text, count, Number(w, 4, "count"));
        } else if (what == "last-received") {
            HWND h = Foreign(Arg(w, 2, "window"));
            const UINT m = Message(Arg(w, 3, "message"));
            const sim::Received* last = nullptr;
            for (const sim::Received& r : desktop_.ReceivedBy(h))
                if (r.message == m) last = &r;
            if (!last) throw Mismatch{w[2].text + " never received " + w[3].text};
            std::size_t i = 4;
            const std::string wp = ParamText(w, i), lp = ParamText(w, i);
            SameText("parameters of the last " + w[3].text + " received by " + w[2].text,
                     ParamOf(last->wParam) + " " + ParamOf(static_cast<WPARAM>(last->lParam)), wp + " " + lp);
        } else if (what == "chooser") {
            ExpectChooser(w);
        } else if (what == "dialog") {
            HWND d = desktop_.OpenDialog();
            if (!d) throw Mismatch{"no dialog box is open"};
            const std::string& part = Arg(w, 2, "part of the dialog");
            if (part == "caption") {
                Same("caption of the dialog box", desktop_.Text(d), Arg(w, 3, "caption"));
            } else if (part == "place") {
                SameText("place of the dialog box (x y width height)", Place(desktop_.Rect(d)),
                         Arg(w, 3, "x") + " " + Arg(w, 4, "y") + " " + Arg(w, 5, "width") + " " + Arg(w, 6, "height"));
            } else if (part == "controls") {
                std::string got;
                for (const std::string& c : desktop_.DialogControls(d)) got += c + "\n";
                Same("controls of the dialog box", got, Arg(w, 3, "control lines"));
            } else if (part == "focus") {
                SameText("focus in the dialog box", WindowName(desktop_.FocusWindow()),
                         "copy " + std::to_string(BoxCopy(d)) + " dialog box button " + Arg(w, 3, "control id"));
            } else {
                Error("expect dialog: unknown part " + part);
            }
        } else if (what == "no-dialog") {
            if (desktop_.OpenDialog()) throw Mismatch{"a dialog box is open"};
        } else if (what == "enabled" || what == "disabled") {
            const int c = Copy(w, 2);
            SameText("copy " + std::to_string(c) + "'s window", desktop_.IsEnabled(Main(c)) ? "enabled" : "disabled",
                     what);
        } else if (what == "log" || what == "no-log") {
            const std::string& part = Arg(w, 2, "text of a log line");
            bool found = false;
            for (const std::string& line : desktop_.Log()) found = found || line.find(part) != std::string::npos;
            if (found != (what == "log"))
                throw Mismatch{(found ? "the call log holds " : "no line of the call log holds ") + Show(part)};
        } else if (what == "deviations") {
            std::string got;
            for (const std::string& d : desktop_.Deviations()) got += d + "\n";
            SameText("what the desktop would not take as given", got.empty() ? "none" : got, Arg(w, 2, "none"));
        } else {
            Error("unknown expectation " + what);
        }
    }

    int BoxCopy(HWND d)
    {
        const std::string name = WindowName(d);
        return std::atoi(name.c_str() + 5);
    }

    std::string ParamText(const std::vector<Word>& w, std::size_t& i)
    {
        const std::string& s = Arg(w, i, "parameter");
        if (std::isdigit(static_cast<unsigned char>(s[0]))) {
            char* end = nullptr;
            long v = std::strtol(s.c_str(), &end, 0);
            if (!*end) return ++i, std::to_string(v);
        }
        return WindowName(WindowRef(w, i));
    }

    std::string ParamOf(WPARAM v)
    {
        HWND h = reinterpret_cast<HWND>(v);
        if (v && desktop_.Exists(h)) return WindowName(h);
        for (auto& [name, hwnd] : foreign_)
            if (hwnd == h) return WindowName(h);
        if (v >= 16) {
            // A window that no longer exists is named as it was.
            const std::string n = WindowName(h);
            if (n.compare(0, 4, "copy") == 0) return n;
        }
        return std::to_string(static_cast<long>(v));
    }

    void ExpectChooser(const std::vector<Word>& w)
    {
        const std::string& field = Arg(w, 2, "field of the chooser's record");
        if (field == "uses") {
            SameNumber("uses of the file chooser", static_cast<long>(desktop_.Choosers().size()),
                       Number(w, 3, "count"));
            return;
        }
        const sim::ChooserRecord& r = LastChooser();
        if (field == "title")
            Same("chooser's title", r.hasTitle ? r.title : "(none)", Arg(w, 3, "title"));
        else if (field == "filter") {
            std::string got;
            for (const std::string& f : r.filter) got += (got.empty() ? "" : "|") + f;
            Same("chooser's filter (label|pattern|...)", got, Arg(w, 3, "filter"));
        } else if (field == "index")
            SameNumber("chooser's nFilterIndex", static_cast<long>(r.filterIndex), Number(w, 3, "index"));
        else if (field == "size")
            SameNumber("chooser's lStructSize", static_cast<long>(r.structSize), Number(w, 3, "size"));
        else if (field == "max-file")
            SameNumber("chooser's nMaxFile", static_cast<long>(r.maxFile), Number(w, 3, "size"));
        else if (field == "max-title")
            SameNumber("chooser's nMaxFileTitle", static_cast<long>(r.maxFileTitle), Number(w, 3, "size"));
        else if (field == "flags")
            SameText("chooser's Flags", HexNumber(r.flags), HexNumber(static_cast<DWORD>(Number(w, 3, "flags"))));
        else if (field == "default-extension")
            Same("chooser's default extension", r.hasDefExt ? r.defExt : "(none)", Arg(w, 3, "extension"));
        else if (field == "first-byte")
            SameNumber("first byte of the chooser's file buffer", r.fileFirstByte, Number(w, 3, "byte"));
        else if (field == "owner") {
            std::size_t i = 3;
            SameText("owner of the chooser", WindowName(r.owner), WindowName(WindowRef(w, i)));
        } else if (field == "deviations") {
            std::string got;
            for (const std::string& d : r.deviations) got += (got.empty() ? "" : "; ") + d;
            SameText("what the chooser would not take as given", got.empty() ? "none" : got, Arg(w, 3, "none"));
        } else if (field == "open") {
            SameText("the chooser", r.open ? "open" : "closed", "open");
        } else
            Error("expect chooser: unknown field " + field);
    }

    static std::string HexNumber(DWORD v)
    {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", v);
        return b;
    }

    long HelpCommand(const std::string& s)
    {
        static const std::map<std::string, long> names = {
            {"HELP_CONTEXT", HELP_CONTEXT},       {"HELP_QUIT", HELP_QUIT}, {"HELP_CONTENTS", HELP_CONTENTS},
            {"HELP_HELPONHELP", HELP_HELPONHELP}, {"HELP_KEY", HELP_KEY},   {"HELP_PARTIALKEY", HELP_PARTIALKEY}};
        auto it = names.find(s);
        if (it != names.end()) return it->second;
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 0);
        if (*end) Error("unknown help command " + s);
        return v;
    }

    HWND Foreign(const std::string& name)
    {
        auto it = foreign_.find(name);
        if (it == foreign_.end()) Error("no other program's window is named " + name);
        return it->second;
    }

    static std::string Icon(UINT style)
    {
        switch (style & 0xF0) {
            case MB_ICONHAND:
                return "hand";
            case MB_ICONEXCLAMATION:
                return "exclamation";
            case MB_ICONQUESTION:
                return "question";
            case MB_ICONASTERISK:
                return "asterisk";
            default:
                return "none";
        }
    }

    static std::string Place(const RECT& r)
    {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
               std::to_string(r.bottom - r.top);
    }

    std::string StateOf(HWND h)
    {
        if (!desktop_.IsVisible(h)) return "hidden";
        return desktop_.IsMinimized(h) ? "minimized" : desktop_.IsMaximized(h) ? "maximized" : "normal";
    }

    // -- Actions -----------------------------------------------------------

    int ShowCommand(const std::string& s)
    {
        static const std::map<std::string, int> names = {
            {"normal", SW_SHOWNORMAL}, {"minimized", SW_SHOWMINIMIZED},   {"maximized", SW_SHOWMAXIMIZED},
            {"hidden", SW_HIDE},       {"noactivate", SW_SHOWNOACTIVATE}, {"minnoactive", SW_SHOWMINNOACTIVE},
            {"show", SW_SHOW},         {"default", SW_SHOWDEFAULT}};
        auto it = names.find(s);
        if (it != names.end()) return it->second;
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 0);
        if (s.empty() || *end) Error("unknown show command " + s);
        return static_cast<int>(v);
    }

    void Key(const std::string& keyName)
    {
        std::string k = keyName;
        bool ctrl = false, alt = false;
        for (;;) {
            if (k.compare(0, 5, "ctrl+") == 0)
                ctrl = true, k = k.substr(5);
            else if (k.compare(0, 4, "alt+") == 0)
                alt = true, k = k.substr(4);
            else
                break;
        }
        static const std::map<std::string, UINT> names = {
            {"esc", VK_ESCAPE}, {"enter", VK_RETURN}, {"insert", VK_INSERT}, {"delete", VK_DELETE},
            {"tab", VK_TAB},    {"space", ' '},       {"f4", VK_F4},         {"backspace", VK_BACK}};
        UINT vk = 0;
        auto it = names.find(k);
        if (it != names.end())
            vk = it->second;
        else if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])))
            vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(k[0])));
        else
            Error("unknown key " + keyName);
        desktop_.PressKey(vk, ctrl, alt);
    }

    void Fail(const std::vector<Word>& w)
    {
        sim::Faults& f = desktop_.Fail();
        const std::string& what = Arg(w, 1, "failure");
        if (what == "register-class")
            f.registerClass = true;
        else if (what == "create")
            f.createClass.push_back(Arg(w, 2, "class"));
        else if (what == "lock")
            f.nextClipboardTextLock = true;
        else if (what == "realloc")
            f.nextReAlloc = true;
        else if (what == "no-focus")
            f.noFocus = true;
        else if (what == "clear")
            f = sim::Faults{};
        else
            Error("unknown failure " + what);
    }

    void Command(const std::vector<Word>& w)
    {
        const std::string& c = w[0].text;
        if (c == "expect") return Expect(w);
        if (c == "screen")
            return desktop_.SetScreen(static_cast<int>(Number(w, 1, "width")),
                                      static_cast<int>(Number(w, 2, "height")));
        if (c == "file") {
            const std::string rel = Arg(w, 1, "path");
            if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos)
                Error("file paths stay inside the desktop's folder");
            const std::filesystem::path path = std::filesystem::path(desktop_.Root()) / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary);
            // `file PATH from SOURCE` copies a file of the tree, named relative
            // to the script's own folder, byte for byte.
            std::string copied;
            if (w.size() > 3 && w[2].text == "from") {
                const std::filesystem::path source = scriptDir_ / Arg(w, 3, "source file");
                std::ifstream in(source, std::ios::binary);
                if (!in) Error("cannot read " + source.string());
                copied.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            const std::string& bytes = w.size() > 3 && w[2].text == "from" ? copied : Arg(w, 2, "file contents");
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) Error("cannot write " + rel);
            return;
        }
        if (c == "start") {
            const int show = w.size() > 1 ? ShowCommand(w[1].text) : SW_SHOWNORMAL;
            desktop_.Start(show, w.size() > 2 ? w[2].text : "");
            return;
        }
        if (c == "run") return desktop_.Run();
        if (c == "shutdown") {
            if (!desktop_.EndSession()) out_ << "  the session goes on: a window refused to end it\n";
            return;
        }
        if (c == "fail") return Fail(w);
        if (c == "clip") {
            const std::string& what = Arg(w, 1, "clipboard action");
            if (what == "text") return desktop_.PutClipboardText(Arg(w, 2, "text"));
            if (what == "bitmap") return desktop_.PutClipboardData(CF_BITMAP, w.size() > 2 ? w[2].text : "picture");
            if (what == "data")
                return desktop_.PutClipboardData(static_cast<UINT>(Number(w, 2, "format")), Arg(w, 3, "bytes"));
            if (what == "hold") return desktop_.HoldClipboard();
            if (what == "release") return desktop_.ReleaseClipboard();
            Error("unknown clipboard action " + what);
        }
        if (c == "viewer") {
            const std::string& name = Arg(w, 1, "viewer name");
            if (!foreign_.count(name)) foreign_[name] = desktop_.AddForeignWindow(name, false);
            return desktop_.JoinViewerChain(foreign_[name]);
        }
        if (c == "viewer-leave") return desktop_.LeaveViewerChain(Foreign(Arg(w, 1, "viewer name")));
        if (c == "editor") {
            const std::string& name = Arg(w, 1, "editor name");
            if (foreign_.count(name)) Error("a window named " + name + " exists already");
            foreign_[name] = desktop_.AddForeignWindow(name, true);
            return desktop_.Focus(foreign_[name]);
        }
        if (c == "focus") {
            std::size_t i = 1;
            HWND h = WindowRef(w, i);
            if (!h) Error("focus needs a window");
            return desktop_.Focus(h);
        }
        if (c == "menu") {
            const int copy = Copy(w, 1);
            Main(copy);
            return desktop_.ChooseMenu(copy, static_cast<UINT>(Number(w, 2, "command")));
        }
        if (c == "key") {
            if (w.size() < 2) Error("missing key");
            for (std::size_t i = 1; i < w.size(); ++i) Key(w[i].text);
            return;
        }
        if (c == "type") return desktop_.TypeText(Arg(w, 1, "text"));
        if (c == "select") {
            const int copy = Copy(w, 1);
            Main(copy);
            if (Arg(w, 2, "start") == "all") return desktop_.SelectInPane(copy, 0, -1);
            return desktop_.SelectInPane(copy, static_cast<int>(Number(w, 2, "start")),
                                         static_cast<int>(Number(w, 3, "end")));
        }
        if (c == "box") {
            const std::string b = w.size() > 1 ? w[1].text : "ok";
            const int id = b == "ok" ? IDOK : b == "cancel" ? IDCANCEL : b == "yes" ? IDYES : b == "no" ? IDNO : -1;
            if (id < 0) Error("unknown box button " + b);
            return desktop_.AnswerBox(id);
        }
        if (c == "choose") {
            const std::string& path = Arg(w, 1, "file or cancel");
            if (!w[1].quoted && path == "cancel") return desktop_.CancelChooser();
            return desktop_.ChooseFile(path, w.size() > 2 && w[2].text == "vanishing");
        }
        if (c == "dialog") {
            const std::string& what = Arg(w, 1, "ok, esc, enter or button");
            if (what == "ok") return desktop_.DialogButton(IDOK);
            if (what == "esc") return desktop_.DialogKey(VK_ESCAPE);
            if (what == "enter") return desktop_.DialogKey(VK_RETURN);
            if (what == "close") return desktop_.DialogClose();
            if (what == "button") return desktop_.DialogButton(static_cast<int>(Number(w, 2, "button id")));
            Error("unknown dialog action " + what);
        }
        if (c == "minimize" || c == "maximize" || c == "restore" || c == "close" || c == "move" || c == "resize") {
            HWND h = Main(Copy(w, 1));
            if (c == "minimize") return desktop_.Minimize(h);
            if (c == "maximize") return desktop_.Maximize(h);
            if (c == "restore") return desktop_.Restore(h);
            if (c == "close") return desktop_.Close(h);
            const int a = static_cast<int>(Number(w, 2, c == "move" ? "x" : "width"));
            const int b = static_cast<int>(Number(w, 3, c == "move" ? "y" : "height"));
            return c == "move" ? desktop_.Move(h, a, b) : desktop_.Resize(h, a, b);
        }
        if (c == "log") {
            printLog_ = w.size() < 2 || w[1].text != "off";
            return;
        }
        if (c == "show") {
            std::vector<std::pair<std::string, std::string>> now;
            Snapshot(now);
            for (auto& [k, v] : now) out_ << "  " << k << ": " << v << "\n";
            return;
        }
        Error("unknown command " + c);
    }

    // -- The transcript ----------------------------------------------------

    // What a person sees now, item by item, in a fixed order.
    void Snapshot(std::vector<std::pair<std::string, std::string>>& items)
    {
        items.clear();
        for (int c = 1; c <= desktop_.Copies(); ++c) {
            const std::string copy = "copy " + std::to_string(c);
            if (!desktop_.Running(c)) {
                items.push_back({copy, desktop_.EndedWithSession(c)
                                           ? "ended with the session"
                                           : "ended, exit code " + std::to_string(desktop_.ExitCode(c))});
                continue;
            }
            items.push_back({copy, "running"});
            HWND main = desktop_.MainWindow(c);
            if (!main) continue;
            const RECT r = desktop_.Rect(main);
            items.push_back({copy + " window", Show(desktop_.Text(main)) + ", " + StateOf(main) + " at " + Place(r) +
                                                   (desktop_.IsEnabled(main) ? "" : ", disabled")});
            if (HWND pane = desktop_.Pane(c)) items.push_back({copy + " pane", Show(Shorten(desktop_.Text(pane)))});
            std::string checks;
            for (const std::string& line : desktop_.MenuTexts(c)) {
                const std::size_t bar = line.rfind('|');
                if (bar == std::string::npos || line.find('|') == bar) continue;
                const UINT id = static_cast<UINT>(std::stoul(line.substr(bar + 1)));
                if (desktop_.Checked(c, id)) {
                    const std::size_t first = line.find('|');
                    checks += (checks.empty() ? "" : ", ") + Show(line.substr(first + 1, bar - first - 1));
                }
            }
            items.push_back({copy + " checked", checks.empty() ? "nothing" : checks});
        }
        std::string clip = desktop_.ClipboardHasText()        ? Show(Shorten(desktop_.ClipboardText()))
                           : desktop_.ClipboardHas(CF_BITMAP) ? "a picture, no text"
                                                              : "no text";
        if (desktop_.ClipboardHeld()) clip += " (held open)";
        items.push_back({"clipboard", clip});
        items.push_back({"active", WindowName(desktop_.Active())});
        items.push_back({"focus", WindowName(desktop_.FocusWindow())});
        if (const sim::BoxRecord* box = desktop_.OpenBox())
            items.push_back({"message box", Show(box->text) + ", caption " + Show(box->caption) + ", icon " +
                                                Icon(box->style) + ", owner " +
                                                (box->owner ? WindowName(box->owner) : "none") + ", copy " +
                                                std::to_string(box->copy)});
        if (HWND d = desktop_.OpenDialog())
            items.push_back({"dialog box", Show(desktop_.Text(d)) + " at " + Place(desktop_.Rect(d))});
        if (!desktop_.Choosers().empty() && desktop_.Choosers().back().open)
            items.push_back({"file chooser", Show(desktop_.Choosers().back().title)});
    }

    static std::string Shorten(const std::string& text)
    {
        if (text.size() <= 160) return text;
        std::size_t cut = 0;
        while (cut < 150) {
            const unsigned char b = static_cast<unsigned char>(text[cut]);
            cut += ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) ? 2 : 1;
        }
        return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
    }

    void PrintChanges()
    {
        std::vector<std::pair<std::string, std::string>> now;
        Snapshot(now);
        auto find = [](const std::vector<std::pair<std::string, std::string>>& items, const std::string& key) {
            return std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == key; });
        };
        for (const auto& item : now) {
            auto it = find(shown_, item.first);
            if (it == shown_.end() || it->second != item.second)
                out_ << "  " << item.first << ": " << item.second << "\n";
        }
        for (const auto& item : shown_)
            if (find(now, item.first) == now.end()) out_ << "  " << item.first << ": gone\n";
        shown_ = now;
        // Events: each shown once, when it happens.
        for (; pastes_ < desktop_.Pastes().size(); ++pastes_) {
            const sim::PasteRecord& p = desktop_.Pastes()[pastes_];
            out_ << "  paste request " << pastes_ + 1 << ": from copy " << p.copy << " to " << p.to << "\n";
        }
        for (; helps_ < desktop_.Help().size(); ++helps_) {
            const sim::HelpRecord& h = desktop_.Help()[helps_];
            out_ << "  help request " << helps_ + 1 << ": " << (h.hasFile ? Show(h.file) : "no file") << ", command "
                 << HexNumber(h.command)
                 << ((h.command == HELP_KEY || h.command == HELP_PARTIALKEY) ? ", keyword " + Show(h.key) : "") << "\n";
        }
        for (; boxes_ < desktop_.Boxes().size(); ++boxes_) {
            const sim::BoxRecord& b = desktop_.Boxes()[boxes_];
            if (!b.open)
                out_ << "  message box shown and closed: " << Show(b.text) << ", icon " << Icon(b.style) << "\n";
        }
        for (; choosers_ < desktop_.Choosers().size(); ++choosers_)
            for (const std::string& d : desktop_.Choosers()[choosers_].deviations)
                out_ << "  file chooser: " << d << "\n";
        for (; deviations_ < desktop_.Deviations().size(); ++deviations_)
            out_ << "  desktop: " << desktop_.Deviations()[deviations_] << "\n";
    }

    std::string file_;
    std::filesystem::path scriptDir_;
    std::filesystem::path previousDir_;
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    std::size_t lineNo_ = 0;
    Desktop desktop_;
    std::ostream& out_;
    std::map<std::string, HWND> foreign_;
    std::vector<std::pair<std::string, std::string>> shown_;
    std::size_t pastes_ = 0, helps_ = 0, boxes_ = 0, choosers_ = 0, deviations_ = 0;
    bool printLog_ = false;
};

}  // namespace

int RunScript(const std::string& file, const std::string& text, sim::Program program, const sim::ResourceSet& resources,
              std::ostream& out)
{
    try {
        Script script(file, text, program, resources, out);
        return script.Run();
    } catch (const DesktopError& e) {
        out << file << ": error: " << e.what() << "\n";
        return kScriptError;
    } catch (const ScriptError& e) {
        out << file << ": error: " << e.what << "\n";
        return kScriptError;
    }
}

// The scenario runner's state, shared by the files that carry out its
// commands: the desktop, the other programs' windows by name, the transcript
// it owns, and the helpers every command uses to read its words and to
// compare what it finds with what the script expects.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/desktop.h"
#include "tools/desktop/script_text.h"
#include "tools/desktop/transcript.h"

// The script cannot go on: a bad command, or an action the desktop refused.
struct ScriptError {
    std::string what;
};
// An expectation did not hold.
struct Mismatch {
    std::string what;
};

class Runner {
public:
    Runner(const std::string& file, const std::string& text, sim::Program program, const sim::ResourceSet& resources,
           std::ostream& out);
    ~Runner();
    int Run();

    // -- Reading a command's words ----------------------------------------
    [[noreturn]] void Error(const std::string& what) const;
    const std::string& Arg(const Words& w, std::size_t i, const char* what) const;
    bool Has(const Words& w, std::size_t i, const char* word) const { return i < w.size() && w[i].text == word; }
    long Number(const Words& w, std::size_t i, const char* what) const;
    int Copy(const Words& w, std::size_t i) const;
    HWND Main(int copy) const;
    // A window: "none", a copy's number (its main window), "N pane", "copy N"
    // and "copy N pane", or the name of another program's window. Consumes one
    // to three words.
    HWND WindowRef(const Words& w, std::size_t& i) const;
    HWND Foreign(const std::string& name) const;
    HWND NewForeign(const std::string& name, bool editor);
    UINT Message(const std::string& name) const;
    std::string WindowName(HWND h) const { return desktop.Describe(h); }
    // A message parameter: a number, or a window (its handle), one or more words.
    LPARAM Param(const Words& w, std::size_t& i) const;
    // How a parameter reads in a transcript and in expectations.
    std::string ParamOf(WPARAM v) const;
    std::string ParamText(const Words& w, std::size_t& i) const;

    // -- Comparing ---------------------------------------------------------
    // Bytes, shown as text and as hex with the first difference.
    void Same(const std::string& what, const std::string& got, const std::string& want) const;
    void SameText(const std::string& what, const std::string& got, const std::string& want) const;
    void SameNumber(const std::string& what, long got, long want) const;

    sim::Desktop desktop;
    std::ostream& out;
    std::filesystem::path scriptDir;
    std::map<std::string, HWND> foreign;
    Transcript transcript;
    bool printLog = false;
    bool batching = false;  // between together and end
    // Where the last step began: the last command that was not an
    // expectation, or the together of a batch.
    struct Mark {
        std::size_t editTexts = 0;
        std::size_t showings = 0;
        unsigned long moment = 0;
        HANDLE clipText = nullptr;
    } step;

private:
    void Command(const Words& w);
    Words Split(const std::string& line);
    void RememberMains() const;

    std::string file_;
    std::filesystem::path previousDir_;
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    std::size_t lineNo_ = 0;
    // Each copy's main window as last seen, so that a window that is gone can
    // still be named (the window of the help request made as it closed).
    mutable std::map<int, HWND> mains_;
};

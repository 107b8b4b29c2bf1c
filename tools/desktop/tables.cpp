// Looking commands up in the tables, and printing the tables as the
// language's reference.
#include <sstream>
#include <vector>

#include "tools/desktop/commands.h"

namespace {

// Names in the command tables may have several words, and the lookup compares them word by word
// with a script line. Commands joins the two command tables once and hands out a view of that
// lasting copy, so entry pointers from FindEntry stay valid. ReferenceTable prints the same
// entries as Markdown.
std::vector<std::string> NameWords(const char* name)
{
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

std::span<const Entry> Commands()
{
    static const std::vector<Entry> all = [] {
        std::vector<Entry> v(ActionCommands().begin(), ActionCommands().end());
        v.insert(v.end(), OtherProgramCommands().begin(), OtherProgramCommands().end());
        return v;
    }();
    return all;
}

const Entry* FindEntry(std::span<const Entry> table, const Words& w, std::size_t from, std::size_t& next)
{
    const Entry* best = nullptr;
    std::size_t bestLength = 0;
    for (const Entry& e : table) {
        const std::vector<std::string> name = NameWords(e.name);
        // Only a longer name can replace the best one, so "a b" beats "a" in either table order,
        // and the first of equal names stays. The second test keeps w[from + k] within the line.
        if (name.size() <= bestLength || from + name.size() > w.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < name.size() && match; ++k)
            match = !w[from + k].quoted && w[from + k].text == name[k];
        if (match) best = &e, bestLength = name.size();
    }
    // next is the first word after the name; without a match it equals from and the result is
    // null.
    next = from + bestLength;
    return best;
}

std::string ReferenceTable(const std::string& section)
{
    const bool expectations = section == "expectations";
    std::string out =
        expectations ? "| Expectation | Holds when |\n|---|---|\n" : "| Command | What it does |\n|---|---|\n";
    for (const Entry& e : expectations ? Expectations() : Commands()) {
        // Entries without a section stay out of both kinds of table. For expectations, any section
        // will do.
        if (!e.section || (!expectations && section != e.section)) continue;
        std::string words = std::string(expectations ? "expect " : "") + e.name;
        if (*e.args) words += std::string(" ") + e.args;
        out += "| `" + words + "` | " + e.what + " |\n";
    }
    return out;
}

// The transcript: what a person sees on the desktop, item by item, and after
// each command the items that changed and the events that happened.
#include "tools/desktop/transcript.h"

#include <algorithm>

#include "tools/desktop/script_text.h"

// Describes the simulated desktop as a list of key and value items and prints how that list
// differs from the one printed before. Snapshot builds the list from the desktop; PrintChanges
// compares it with shown_, stores it, then prints the events beyond the counters kept for each
// event list. The constructor takes the first snapshot as the baseline, but the counters start at
// zero, so events already recorded come out with the first PrintChanges. The desktop, the window
// map and the stream are held by reference and must outlive this object.
Transcript::Transcript(const sim::Desktop& desktop, const std::map<std::string, HWND>& foreign, std::ostream& out)
    : desktop_(desktop), foreign_(foreign), out_(out)
{
    Snapshot(shown_);
}

// Gives left, top, width and height, not the right and bottom edges: a rectangle from 10,20 to
// 110,70 reads "10 20 100 50".
std::string Transcript::Place(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

std::string Transcript::Icon(UINT style)
{
    // The mask keeps the icon bits of a message box style and drops the buttons: MB_OKCANCEL with
    // MB_ICONEXCLAMATION is 0x31, which leaves 0x30.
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

std::string Transcript::ReadText(const std::string& read)
{
    // A leading = marks text that was read, so "=" alone shows as an empty quoted string; anything
    // else is a remark and passes unchanged.
    return read.compare(0, 1, "=") == 0 ? Show(read.substr(1)) : read;
}

std::string Transcript::StateOf(HWND h) const
{
    // Visibility comes first, so a hidden window is "hidden" even when it is also minimized or
    // maximized.
    if (!desktop_.IsVisible(h)) return "hidden";
    return desktop_.IsMinimized(h) ? "minimized" : desktop_.IsMaximized(h) ? "maximized" : "normal";
}

// A state that does not apply gets no item at all, which is how PrintChanges comes to report it as
// gone. The keys must stay the same from call to call, since items are matched by them.
void Transcript::Snapshot(Items& items) const
{
    items.clear();
    for (int c = 1; c <= desktop_.Copies(); ++c) {
        const std::string copy = "copy " + std::to_string(c);
        // An ended copy keeps only this item, so its window, pane and check mark items drop out of
        // the list.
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
            // Only lines with at least two bars count. In "a|Wrap|40" the label is "Wrap", between
            // the first and the last bar, and the id is 40. What follows the last bar must start
            // with a number, or std::stoul throws.
            if (bar == std::string::npos || line.find('|') == bar) continue;
            const UINT id = static_cast<UINT>(std::stoul(line.substr(bar + 1)));
            if (desktop_.Checked(c, id)) {
                const std::size_t first = line.find('|');
                checks += (checks.empty() ? "" : ", ") + Show(line.substr(first + 1, bar - first - 1));
            }
        }
        items.push_back({copy + " checked", checks.empty() ? "nothing" : checks});
    }
    // Text wins over a picture when the clipboard has both, and "no text" covers an empty
    // clipboard as well as other formats.
    std::string clip = desktop_.ClipboardHasText()        ? Show(Shorten(desktop_.ClipboardText()))
                       : desktop_.ClipboardHas(CF_BITMAP) ? "a picture, no text"
                                                         : "no text";
    if (desktop_.ClipboardHeld()) clip += " (held open)";
    items.push_back({"clipboard", clip});
    items.push_back({"active", desktop_.Describe(desktop_.Active())});
    items.push_back({"focus", desktop_.Describe(desktop_.FocusWindow())});
    if (const sim::BoxRecord* box = desktop_.OpenBox())
        items.push_back({"message box", Show(box->text) + ", caption " + Show(box->caption) + ", icon " +
                                            Icon(box->style) + ", owner " +
                                            (box->owner ? desktop_.Describe(box->owner) : "none") + ", copy " +
                                            std::to_string(box->copy)});
    if (HWND d = desktop_.OpenDialog())
        items.push_back({"dialog box", Show(desktop_.Text(d)) + " at " + Place(desktop_.Rect(d))});
    if (desktop_.MenuOpen()) items.push_back({"menu", "a popup is open"});
    if (desktop_.MenuBarSelected()) items.push_back({"menu", "the menu bar is selected"});
    // Only the newest chooser is looked at; the empty test has to come first because back() needs
    // an element.
    if (!desktop_.Choosers().empty() && desktop_.Choosers().back().open)
        items.push_back({"file chooser", Show(desktop_.Choosers().back().title)});
}

// Prints new and changed items in snapshot order, then the vanished ones, then the events. Each
// call moves the baseline and the counters forward, so a second call with nothing new prints
// nothing from the items.
void Transcript::PrintChanges()
{
    Items now;
    Snapshot(now);
    auto find = [](const Items& items, const std::string& key) {
        return std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == key; });
    };
    for (const auto& item : now) {
        auto it = find(shown_, item.first);
        if (it == shown_.end() || it->second != item.second) out_ << "  " << item.first << ": " << item.second << "\n";
    }
    for (const auto& item : shown_)
        if (find(now, item.first) == now.end()) out_ << "  " << item.first << ": gone\n";
    // Replaced only after both loops, which still need the old list.
    shown_ = now;
    // Events: each shown once, when it happens.
    for (; pastes_ < desktop_.Pastes().size(); ++pastes_) {
        const sim::PasteRecord& p = desktop_.Pastes()[pastes_];
        // The counter lives on between calls, so numbers run through the whole run: with two
        // requests already shown, the next is number 3.
        out_ << "  paste request " << pastes_ + 1 << ": from copy " << p.copy << " to " << p.to << "\n";
    }
    for (; helps_ < desktop_.Help().size(); ++helps_) {
        const sim::HelpRecord& h = desktop_.Help()[helps_];
        // The keyword is shown just for the two commands that look one up.
        out_ << "  help request " << helps_ + 1 << ": " << (h.hasFile ? Show(h.file) : "no file") << ", command "
            << HexNumber(h.command)
            << ((h.command == HELP_KEY || h.command == HELP_PARTIALKEY) ? ", keyword " + Show(h.key) : "") << "\n";
    }
    for (; boxes_ < desktop_.Boxes().size(); ++boxes_) {
        const sim::BoxRecord& b = desktop_.Boxes()[boxes_];
        // A box still open is shown by its snapshot item instead. Its record is counted as passed
        // all the same, so its closing appears later only as that item being gone.
        if (!b.open) out_ << "  message box shown and closed: " << Show(b.text) << ", icon " << Icon(b.style) << "\n";
    }
    for (; choosers_ < desktop_.Choosers().size(); ++choosers_)
        for (const std::string& d : desktop_.Choosers()[choosers_].deviations) out_ << "  file chooser: " << d << "\n";
    for (auto& [name, hwnd] : foreign_) {
        const std::vector<std::string>& reads = desktop_.ReadsBy(hwnd);
        // The reference advances the stored count in place. A window seen for the first time
        // starts at 0, so its earlier reads are printed too.
        for (std::size_t& shown = readsShown_[hwnd]; shown < reads.size(); ++shown)
            out_ << "  " << name << " read the clipboard: " << ReadText(reads[shown]) << "\n";
    }
    for (; deviations_ < desktop_.Deviations().size(); ++deviations_)
        out_ << "  desktop: " << desktop_.Deviations()[deviations_] << "\n";
}

// Leaves shown_ and the counters alone, so a call between two commands does not hide anything from
// the next PrintChanges.
void Transcript::PrintAll() const
{
    Items now;
    Snapshot(now);
    for (auto& [k, v] : now) out_ << "  " << k << ": " << v << "\n";
}

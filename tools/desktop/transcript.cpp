// The transcript: what a person sees on the desktop, item by item, and after
// each command the items that changed and the events that happened.
#include <algorithm>

#include "tools/desktop/runner.h"

std::string Runner::Place(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

std::string Runner::Icon(UINT style)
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

std::string Runner::ReadText(const std::string& read)
{
    return read.compare(0, 1, "=") == 0 ? Show(read.substr(1)) : read;
}

std::string Runner::StateOf(HWND h) const
{
    if (!desktop.IsVisible(h)) return "hidden";
    return desktop.IsMinimized(h) ? "minimized" : desktop.IsMaximized(h) ? "maximized" : "normal";
}

void Runner::Snapshot(Items& items) const
{
    items.clear();
    for (int c = 1; c <= desktop.Copies(); ++c) {
        const std::string copy = "copy " + std::to_string(c);
        if (!desktop.Running(c)) {
            items.push_back({copy, desktop.EndedWithSession(c)
                                       ? "ended with the session"
                                       : "ended, exit code " + std::to_string(desktop.ExitCode(c))});
            continue;
        }
        items.push_back({copy, "running"});
        HWND main = desktop.MainWindow(c);
        if (!main) continue;
        mains_[c] = main;
        const RECT r = desktop.Rect(main);
        items.push_back({copy + " window", Show(desktop.Text(main)) + ", " + StateOf(main) + " at " + Place(r) +
                                               (desktop.IsEnabled(main) ? "" : ", disabled")});
        if (HWND pane = desktop.Pane(c)) items.push_back({copy + " pane", Show(Shorten(desktop.Text(pane)))});
        std::string checks;
        for (const std::string& line : desktop.MenuTexts(c)) {
            const std::size_t bar = line.rfind('|');
            if (bar == std::string::npos || line.find('|') == bar) continue;
            const UINT id = static_cast<UINT>(std::stoul(line.substr(bar + 1)));
            if (desktop.Checked(c, id)) {
                const std::size_t first = line.find('|');
                checks += (checks.empty() ? "" : ", ") + Show(line.substr(first + 1, bar - first - 1));
            }
        }
        items.push_back({copy + " checked", checks.empty() ? "nothing" : checks});
    }
    std::string clip = desktop.ClipboardHasText()        ? Show(Shorten(desktop.ClipboardText()))
                       : desktop.ClipboardHas(CF_BITMAP) ? "a picture, no text"
                                                         : "no text";
    if (desktop.ClipboardHeld()) clip += " (held open)";
    items.push_back({"clipboard", clip});
    items.push_back({"active", WindowName(desktop.Active())});
    items.push_back({"focus", WindowName(desktop.FocusWindow())});
    if (const sim::BoxRecord* box = desktop.OpenBox())
        items.push_back({"message box", Show(box->text) + ", caption " + Show(box->caption) + ", icon " +
                                            Icon(box->style) + ", owner " +
                                            (box->owner ? WindowName(box->owner) : "none") + ", copy " +
                                            std::to_string(box->copy)});
    if (HWND d = desktop.OpenDialog())
        items.push_back({"dialog box", Show(desktop.Text(d)) + " at " + Place(desktop.Rect(d))});
    if (desktop.MenuOpen()) items.push_back({"menu", "a popup is open"});
    if (desktop.MenuBarSelected()) items.push_back({"menu", "the menu bar is selected"});
    if (!desktop.Choosers().empty() && desktop.Choosers().back().open)
        items.push_back({"file chooser", Show(desktop.Choosers().back().title)});
}

void Runner::PrintChanges()
{
    Items now;
    Snapshot(now);
    auto find = [](const Items& items, const std::string& key) {
        return std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == key; });
    };
    for (const auto& item : now) {
        auto it = find(shown_, item.first);
        if (it == shown_.end() || it->second != item.second) out << "  " << item.first << ": " << item.second << "\n";
    }
    for (const auto& item : shown_)
        if (find(now, item.first) == now.end()) out << "  " << item.first << ": gone\n";
    shown_ = now;
    // Events: each shown once, when it happens.
    for (; pastes_ < desktop.Pastes().size(); ++pastes_) {
        const sim::PasteRecord& p = desktop.Pastes()[pastes_];
        out << "  paste request " << pastes_ + 1 << ": from copy " << p.copy << " to " << p.to << "\n";
    }
    for (; helps_ < desktop.Help().size(); ++helps_) {
        const sim::HelpRecord& h = desktop.Help()[helps_];
        out << "  help request " << helps_ + 1 << ": " << (h.hasFile ? Show(h.file) : "no file") << ", command "
            << HexNumber(h.command)
            << ((h.command == HELP_KEY || h.command == HELP_PARTIALKEY) ? ", keyword " + Show(h.key) : "") << "\n";
    }
    for (; boxes_ < desktop.Boxes().size(); ++boxes_) {
        const sim::BoxRecord& b = desktop.Boxes()[boxes_];
        if (!b.open) out << "  message box shown and closed: " << Show(b.text) << ", icon " << Icon(b.style) << "\n";
    }
    for (; choosers_ < desktop.Choosers().size(); ++choosers_)
        for (const std::string& d : desktop.Choosers()[choosers_].deviations) out << "  file chooser: " << d << "\n";
    for (auto& [name, hwnd] : foreign) {
        const std::vector<std::string>& reads = desktop.ReadsBy(hwnd);
        for (std::size_t& shown = readsShown_[hwnd]; shown < reads.size(); ++shown)
            out << "  " << name << " read the clipboard: " << ReadText(reads[shown]) << "\n";
    }
    for (; deviations_ < desktop.Deviations().size(); ++deviations_)
        out << "  desktop: " << desktop.Deviations()[deviations_] << "\n";
}

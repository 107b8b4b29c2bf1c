// The transcript of a run: what a person sees on the desktop, item by item,
// and after each command the items that changed and the events that
// happened (paste and help requests, boxes, the chooser's and the desktop's
// findings, the clipboard read by other programs).
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/desktop.h"

class Transcript {
public:
    // foreign: the other programs' windows by name, as the runner keeps them.
    // What the desktop shows now is taken as shown.
    Transcript(const sim::Desktop& desktop, const std::map<std::string, HWND>& foreign, std::ostream& out);

    using Items = std::vector<std::pair<std::string, std::string>>;
    void Snapshot(Items& items) const;  // what a person sees now, in a fixed order
    void PrintChanges();                // what changed since the last time, and new events
    void PrintAll() const;              // everything a person sees now

    // How the transcript and the expectations name what they show.
    std::string StateOf(HWND h) const;  // hidden, minimized, maximized or normal
    static std::string Place(const RECT& r);
    static std::string Icon(UINT style);
    // A read of the clipboard by another program: its text, "(no text)" or "(cannot open)".
    static std::string ReadText(const std::string& read);

private:
    const sim::Desktop& desktop_;
    const std::map<std::string, HWND>& foreign_;
    std::ostream& out_;
    Items shown_;
    std::size_t pastes_ = 0, helps_ = 0, boxes_ = 0, choosers_ = 0, deviations_ = 0;
    std::map<HWND, std::size_t> readsShown_;
};

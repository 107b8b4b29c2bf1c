// The X CLIPBOARD selection on a connection of our own, in a thread of its
// own, so that no owner, however slow, holds the window up.
//
// Each change is seen through XFixes, which tells the new owner and the time
// it took the selection. The change is read from that owner alone: its
// targets, its text, the write-back mark and the password manager's hint,
// each asked with the change's own time. A newer change abandons the read,
// and a read is kept only if the owner is still the same when it ends, so
// what is reported is always one owner's data. A write-back is made with the
// time of the change it translates, so the X server refuses it when someone
// copied since; it is made only while that change is still the latest.
// The notice of our own write-back is ours and is not reported; the notice of
// our own Copy is reported as the change it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the clipboard held at one change, as the owner gave it.
struct X11Content {
    std::uint64_t change = 0;  // the change it was read at (counted by this worker)
    bool hasText = false;      // text was offered and read
    bool tooLarge = false;     // text was offered, larger than the limit
    std::string text;          // UTF-8 bytes as offered (STRING converted from Latin-1)
    std::string mark;          // the write-back mark's data, empty when not offered
    std::string hint;          // the password manager's hint, empty when not offered
};

class X11ClipboardWorker {
public:
    struct Reports {  // called on the worker's thread
        std::function<void(const X11Content&)> changed;
        std::function<void(std::uint64_t request, std::optional<X11Content>)> current;
        std::function<void(std::uint64_t request, bool written)> written;
        std::function<void(const std::string&)> note;
    };

    // Connects to the X server of $DISPLAY and starts watching; nullptr when
    // there is no X server or it lacks XFixes. limit: the largest text read.
    static std::unique_ptr<X11ClipboardWorker> Start(Reports reports, std::size_t limit);
    virtual ~X11ClipboardWorker() = default;

    // Takes the clipboard with text and the mark, if change is still the
    // latest and its owner still holds the clipboard; written follows.
    virtual void WriteBack(std::uint64_t request, std::string text, std::string mark, std::uint64_t change) = 0;
    // Takes the clipboard with text, as any program copies. With a mark the
    // taking is marked as a write-back is, and its notice is ours, as a
    // write-back's: it is not reported.
    virtual void Copy(std::string text, std::string mark) = 0;
    // Reads what the clipboard holds now; current follows (nullopt when a
    // change came meanwhile, whose own report follows).
    virtual void ReadCurrent(std::uint64_t request) = 0;
};

// The clipboard as the watcher sees it, whatever the desktop: changes made by
// other programs, the write-back with its mark, and a plain copy for the Copy
// command. One implementation per way of reaching the clipboard: Qt's own
// here (clipboard_qt.h), the platform's beside it (linux/clipboard_x11.h,
// linux/clipboard_wayland.h).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include <optional>

#include "clip/clip_rules.h"

// Text past this size is left alone: translating and showing it would hold
// the window up (about 0.3 s for 2 MiB here, growing with the size), and a
// translation that long is no use to a person.
inline constexpr qsizetype kMaxClipboardText = 2 * 1024 * 1024;

// One clipboard change as a backend saw it.
struct ClipChange {
    bool hasText = false;               // it offers text
    bool secret = false;                // a password manager marked it secret (IsSecretHint)
    std::optional<WriteBackMark> mark;  // it is some copy's write-back: a mark that matches its text
    // Our own reading of the clipboard after a dictionary load, not a change.
    bool reload = false;
};

// What the clipboard holds, read at one change.
struct ClipContent {
    ClipChange change;
    QString text;                // when change.hasText
    bool tooLarge = false;       // text was offered, larger than kMaxClipboardText
    std::uint64_t changeId = 0;  // which change the backend read it at; WriteBack names it
};

class ClipboardBackend : public QObject {
    Q_OBJECT
public:
    // false when changes are seen only while the window has the focus.
    virtual bool WatchesInBackground() const = 0;
    // Begins watching; changed() follows for every later change.
    virtual void Start() = 0;
    // What the clipboard holds now; done gets it (at once or a little later,
    // never while the window waits).
    virtual void ReadCurrent(std::function<void(const ClipContent&)> done) = 0;
    // Owns the clipboard with text, the translation of what was read at
    // change of, marked as write-back mark; but only while the clipboard
    // still holds what was read then: a change that came meanwhile wins.
    // done(true) runs once the clipboard holds the text, so a paste that
    // follows reads the result; done(false) when nothing was written.
    virtual void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                           std::function<void(bool written)> done) = 0;
    // Puts text on the clipboard as any program would (the Copy command).
    virtual void CopyText(const QString& text) = 0;
    // Puts text on the clipboard with mark beside it, whatever the clipboard
    // holds now (the undo of a write-back): no copy translates it, this one
    // neither.
    virtual void CopyMarked(const QString& text, const WriteBackMark& mark) = 0;

signals:
    void changed(const ClipContent& content);
    // The desktop lets this program see changes only while its window has
    // the focus; the window says so.
    void limited();
    // Something the verbose log tells: a change dropped and why.
    void note(const QString& line);
};

// The process id of this copy, the first half of every mark it writes.
std::uint64_t ThisCopy();

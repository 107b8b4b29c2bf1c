// The clipboard as the window sees it, whatever the desktop: changes made by
// other programs, the write-back with its mark, and a plain copy for the Copy
// command. One implementation per way of reaching the clipboard.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "linux/clip_rules.h"

// What the clipboard holds, read at one change.
struct ClipContent {
    ClipChange change;
    QString text;  // when change.hasText
};

class ClipboardBackend : public QObject {
    Q_OBJECT
public:
    // false when changes are seen only while the window has the focus.
    virtual bool WatchesInBackground() const = 0;
    // Begins watching; changed() follows for every later change.
    virtual void Start() = 0;
    // What the clipboard holds now; done gets it (at once or a little later).
    virtual void ReadCurrent(std::function<void(const ClipContent&)> done) = 0;
    // Owns the clipboard with text marked as write-back mark; done runs once
    // the clipboard holds it, so a paste that follows reads the result.
    virtual void WriteBack(const QString& text, const WriteBackMark& mark, std::function<void()> done) = 0;
    // Puts text on the clipboard as any program would (the Copy command).
    virtual void CopyText(const QString& text) = 0;

signals:
    void changed(const ClipContent& content);
    // The desktop lets this program see changes only while its window has
    // the focus; the window says so.
    void limited();
};

// The process id of this copy, the first half of every mark it writes.
std::uint64_t ThisCopy();

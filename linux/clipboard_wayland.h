// The clipboard on a Wayland compositor with the data-control protocol
// (wlroots compositors such as sway, and KDE), through a data-control client
// of our own (linux/wayland_data_control.h): it sees every change, also
// while the window is in the background, reads each change's types and data
// from that change's own offer, and writes back only while the change it
// translated is still the clipboard's. Qt's own Wayland clipboard sees
// nothing in the background and drops writes that do not follow a key press
// in its window, so it is not used here.
#pragma once

#include <QByteArray>
#include <QList>
#include <map>
#include <memory>

#include "qt/clipboard_backend.h"

class DataControl;
class ChangeReader;


// How long the owner of a change has to hand over its text (and the password
// manager's hint); a change not read by then is dropped. The window never
// waits for it.
inline constexpr int kWaylandReadTimeoutMs = 3000;

class WaylandClipboardBackend : public ClipboardBackend {
    Q_OBJECT
public:
    explicit WaylandClipboardBackend(QObject* parent);
    ~WaylandClipboardBackend() override;
    bool WatchesInBackground() const override { return true; }
    void Start() override;
    void ReadCurrent(std::function<void(const ClipContent&)> done) override;
    void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                   std::function<void(bool)> done) override;
    void CopyText(const QString& text) override;
    void CopyMarked(const QString& text, const WriteBackMark& mark) override;

    // Whether a Wayland compositor can be reached at all.
    static bool Usable();

signals:
    // The compositor offers no data-control, or the connection ended.
    void failed();

private:
    struct WriteBackInFlight {
        QByteArray markType;
        bool overtaken = false;  // another change came between the check and the write
        std::function<void(bool)> done;
    };

    void OnSelection();
    void OnSourceCancelled(std::uint64_t source);

    DataControl* control_;
    // The change the watcher is reading, if it is not read yet.
    ChangeReader* watching_ = nullptr;
    // Write-backs made, until the clipboard shows them (or they are replaced
    // first), by source.
    std::map<std::uint64_t, WriteBackInFlight> inFlight_;
};

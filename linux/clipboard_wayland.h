// The clipboard on a Wayland compositor with the data-control protocol,
// through wl-clipboard: `wl-paste --watch` sees every change, also while the
// window is in the background, and `wl-copy` writes. Qt's own Wayland
// clipboard sees nothing in the background and drops writes that do not
// follow a key press in its window, so it is not used here.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <optional>

#include "qt/clipboard_backend.h"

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

    // Whether wl-paste and wl-copy are there and the compositor lets them
    // watch: a short run of `wl-paste --list-types`, bounded.
    static bool Usable();

signals:
    // The watcher could not run (the compositor refused it, or it ended).
    void failed();

private:
    void OnWatchOutput();
    void HandleRecord(const QList<QByteArray>& record);
    ClipContent ContentOf(const QList<QByteArray>& types, const QByteArray& hint, const QByteArray& data);
    void Copy(const QByteArray& type, const QString& text, std::function<void()> done);

    QProcess watch_;
    QByteArray pending_;  // watcher output not yet parsed
    bool first_ = true;   // the next record is the watcher's first
    // The text on the clipboard just before the watcher began, if any: the
    // watcher's first record repeats it.
    std::optional<QByteArray> atStart_;
    // The texts of our own write-backs still expected, by count.
    QMap<std::uint64_t, QByteArray> written_;
};

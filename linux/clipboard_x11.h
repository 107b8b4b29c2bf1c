// The clipboard on X11, watched and written on a connection of our own in a
// thread of its own (x11_clipboard_worker.h): every change is seen, also in
// the background, and no owner can hold the window up.
#pragma once

#include <QMap>
#include <memory>

#include "qt/clipboard_backend.h"

class X11ClipboardWorker;
struct X11Content;

class X11ClipboardBackend : public ClipboardBackend {
    Q_OBJECT
public:
    // nullptr without an X server that has XFixes.
    static std::unique_ptr<X11ClipboardBackend> Make(QObject* parent);
    ~X11ClipboardBackend() override;

    bool WatchesInBackground() const override { return true; }
    void Start() override;
    void ReadCurrent(std::function<void(const ClipContent&)> done) override;
    void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                   std::function<void(bool)> done) override;
    void CopyText(const QString& text) override;
    void CopyMarked(const QString& text, const WriteBackMark& mark) override;

private:
    X11ClipboardBackend() = default;
    ClipContent ContentOf(const X11Content& read);

    std::unique_ptr<X11ClipboardWorker> worker_;
    bool started_ = false;
    std::uint64_t nextRequest_ = 0;
    QMap<std::uint64_t, std::function<void(const ClipContent&)>> reads_;
    QMap<std::uint64_t, std::function<void(bool)>> writes_;
};

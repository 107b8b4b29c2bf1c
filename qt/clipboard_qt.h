// The clipboard through Qt's own QClipboard, where no better way is: Qt then
// sees the clipboard only while a window of ours has the focus, so a change
// is what differs from what was seen when the window last came to the front.
#pragma once

#include "qt/clipboard_backend.h"

class QClipboard;

class QtClipboardBackend : public ClipboardBackend {
    Q_OBJECT
public:
    explicit QtClipboardBackend(QObject* parent);
    bool WatchesInBackground() const override { return false; }
    void Start() override;
    void ReadCurrent(std::function<void(const ClipContent&)> done) override;
    void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                   std::function<void(bool)> done) override;
    void CopyText(const QString& text) override;
    void CopyMarked(const QString& text, const WriteBackMark& mark) override;

private:
    ClipContent Read() const;
    void OnFocusChanged();

    QClipboard* clipboard_;
    QString lastSeen_;
};

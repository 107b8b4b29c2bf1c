// The clipboard through Qt's own QClipboard. On X11 Qt sees every change of
// the CLIPBOARD selection, in the background too; elsewhere only while a
// window of ours has the focus.
#pragma once

#include "linux/clipboard_backend.h"

class QClipboard;

// The private type a write-back carries beside its text, holding its mark.
inline constexpr char kMarkMimeType[] = "application/x-durevo-writeback";
// What a password manager sets on what it copies; the value "secret" means
// the text is to be left alone.
inline constexpr char kPasswordHintType[] = "x-kde-passwordManagerHint";

class QtClipboardBackend : public ClipboardBackend {
    Q_OBJECT
public:
    // background: whether Qt reports changes while no window of ours is active
    // (X11, where the selection's owner can be asked of the X server).
    QtClipboardBackend(QObject* parent, bool background);
    bool WatchesInBackground() const override { return background_; }
    void Start() override;
    void ReadCurrent(std::function<void(const ClipContent&)> done) override;
    void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                   std::function<void(bool)> done) override;
    void CopyText(const QString& text) override;

private:
    ClipContent Read() const;
    void OnChanged();
    void OnFocusChanged();

    QClipboard* clipboard_;
    bool background_;
    // Without background notices a change is what differs from what was last
    // seen when the window comes to the front.
    QString lastSeen_;
};

// The clipboard watcher: every change a backend reports goes through the
// clipboard rules (clip/clip_rules.h) and becomes what they decide: left
// alone, shown as it is, or translated, written back and pasted. It holds the
// backend, the paste sender, the options, the rules' state and the count of
// its write-backs; what it shows goes to a view (the window).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "clip/clip_rules.h"
#include "clip/undo.h"
#include "qt/clipboard_backend.h"
#include "qt/paste_key.h"

// What the watcher needs of the window.
class WatcherView {
public:
    virtual ~WatcherView() = default;
    // The pane holds text (empty: nothing).
    virtual void ShowText(const QString& text) = 0;
    // Restores and raises the window; the window manager may refuse.
    virtual void Raise() = 0;
    // A change came: a notice about the one before goes.
    virtual void ChangeCame() = 0;
    // The change was too large to read, and was left alone.
    virtual void TellTooLarge() = 0;
    // Changes are seen only while the window has the focus.
    virtual void TellLimited() = 0;
};

class ClipboardWatcher : public QObject {
    Q_OBJECT
public:
    ClipboardWatcher(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste,
                     WatcherView* view);
    ~ClipboardWatcher() override;

    // The options and the paste key, as the settings gave them.
    void SetSettings(const Options& options, PasteKey pasteKey);
    const Options& options() const { return options_; }
    // Toggles an option; the interlock's partner is toggled at once.
    void Toggle(OptionId which);
    bool PasteAvailable() const;

    // Joins the clipboard.
    void Start();
    // Switches to another way of reaching the clipboard (the Wayland watcher
    // failed).
    void ReplaceClipboard(std::unique_ptr<ClipboardBackend> clipboard);
    // The Copy command: the change it causes is shown as it is. With nothing
    // selected nothing is copied and the next change is translated.
    void CopyFromPane(const QString& selected);
    // After a dictionary load: the clipboard's text is translated again with
    // the new dictionary, unless it is to be written back.
    void Reread();

    // While paused every change is passed on and nothing else happens:
    // nothing is translated, shown, written back, raised or pasted.
    // Resuming does not go back to what was copied meanwhile.
    void SetPaused(bool paused);
    bool paused() const;

    // Whether a write-back can be undone: one was made, and not undone yet.
    bool CanUndo() const;
    // Puts back on the clipboard the text that the last write-back replaced,
    // marked as a write-back is, so that no copy translates it.
    void Undo();

signals:
    // CanUndo() changed.
    void undoChanged();

private:
    void Connect();
    void OnChange(const ClipContent& content);
    void Translate(const ClipContent& content, bool raise, bool paste);
    // Sends the paste key, then raises the window if raiseAfter.
    void Paste(bool raiseAfter);
    void Decided(ChangeFate fate, const ChangeMarks& marks);

    std::unique_ptr<ClipboardBackend> clipboard_;
    std::unique_ptr<PasteSender> paste_;
    WatcherView* view_;
    Options options_;
    PasteKey pasteKey_ = PasteKey::kFollowWindow;
    WatchState watch_;
    std::uint64_t writeBacks_ = 0;
    UndoState undo_;
};

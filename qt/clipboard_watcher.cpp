// What each clipboard change does, as the clipboard rules decide.
#include "qt/clipboard_watcher.h"

#include <QPointer>
#include <QTimer>

#include "qt/dictionary.h"
#include "qt/verbose_log.h"

namespace {
// "a\nb" as one line of the verbose log.
QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    return "\"" + quoted + "\"";
}
}  // namespace

ClipboardWatcher::ClipboardWatcher(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste,
                                   WatcherView* view)
    : clipboard_(std::move(clipboard)), paste_(std::move(paste)), view_(view)
{
}

ClipboardWatcher::~ClipboardWatcher() = default;

void ClipboardWatcher::SetSettings(const Options& options, PasteKey pasteKey)
{
    options_ = options;
    pasteKey_ = pasteKey;
}

void ClipboardWatcher::Toggle(OptionId which) { ToggleOptionAtOnce(&options_, which); }

bool ClipboardWatcher::PasteAvailable() const { return paste_->Available(); }

void ClipboardWatcher::Start()
{
    Connect();
    VerboseLog(
        QString("watching the clipboard: %1").arg(clipboard_->WatchesInBackground() ? "background" : "focus only"));
    VerboseLog(QString("paste: %1").arg(paste_->Available() ? "available" : "unavailable"));
}

void ClipboardWatcher::Connect()
{
    connect(clipboard_.get(), &ClipboardBackend::changed, this, &ClipboardWatcher::OnChange);
    connect(clipboard_.get(), &ClipboardBackend::limited, this, [this] { view_->TellLimited(); });
    connect(clipboard_.get(), &ClipboardBackend::note, this, [](const QString& line) { VerboseLog(line); });
    clipboard_->Start();
}

void ClipboardWatcher::ReplaceClipboard(std::unique_ptr<ClipboardBackend> clipboard)
{
    clipboard_.release()->deleteLater();
    clipboard_ = std::move(clipboard);
    Connect();
    VerboseLog("watching the clipboard: focus only");
}

void ClipboardWatcher::CopyFromPane(const QString& selected)
{
    // A copy of nothing changes nothing: the next change is another
    // program's, to be translated as usual.
    if (selected.isEmpty()) return;
    // Set first: the change the copy causes shows the copied text as it is.
    ArmPassThrough(&watch_);
    clipboard_->CopyText(selected);
}

void ClipboardWatcher::Reread()
{
    if (options_.replaceClip != 0) return;
    QTimer::singleShot(0, this,
                       [this] { clipboard_->ReadCurrent([this](const ClipContent& content) { OnChange(content); }); });
}

void ClipboardWatcher::SetPaused(bool paused) { ::SetPaused(&watch_, paused); }

bool ClipboardWatcher::paused() const { return watch_.paused; }

bool ClipboardWatcher::CanUndo() const { return UndoAvailable(undo_); }

void ClipboardWatcher::Undo()
{
    const std::optional<std::string> original = TakeUndo(&undo_);
    if (!original) return;
    emit undoChanged();
    const QString text = QString::fromStdString(*original);
    const WriteBackMark mark = MarkFor(ThisCopy(), ++writeBacks_, *original);
    VerboseLog("undo: put back " + Quoted(text) + " marked " + QString::fromStdString(FormatMark(mark)));
    clipboard_->CopyMarked(text, mark);
}

// What became of a change, for the undo: any change but a write-back's
// notice means the clipboard no longer holds the rewrite.
void ClipboardWatcher::Decided(ChangeFate fate, const ChangeMarks& marks)
{
    const bool could = UndoAvailable(undo_);
    NoteChange(&undo_, fate, marks);
    if (could != UndoAvailable(undo_)) emit undoChanged();
}

void ClipboardWatcher::OnChange(const ClipContent& content)
{
    const ClipChange& change = content.change;
    ChangeMarks marks;
    marks.writeBack = change.mark;
    marks.secret = change.secret;
    marks.reload = change.reload;
    if (const std::optional<ChangeFate> alone = LeftAlone(&watch_, marks)) {
        Decided(*alone, marks);
        VerboseLog(*alone == ChangeFate::kPaused      ? "change: paused, passed on"
                   : *alone == ChangeFate::kWriteBack ? "change: a write-back, left alone"
                                                      : "change: secret, left alone");
        return;
    }
    if (content.tooLarge) {
        ChangeDone(&watch_);
        Decided(ChangeFate::kTranslate, marks);
        view_->TellTooLarge();
        VerboseLog("change: too large, left alone");
        return;
    }
    view_->ChangeCame();
    const ChangeFate fate = TextFate(watch_);
    ChangeDone(&watch_);
    Decided(fate, marks);
    if (!DictionaryLoaded() || !change.hasText) {
        VerboseLog("change: not handled");
        return;
    }
    // The options as they are now, at the change.
    const bool paste = options_.autoReply != 0;
    if (fate == ChangeFate::kPassThrough) {
        view_->ShowText(content.text);
        VerboseLog("shown untranslated: " + Quoted(content.text));
        if (paste) Paste(false);
        return;
    }
    Translate(content, options_.autoActive != 0, paste);
}

void ClipboardWatcher::Translate(const ClipContent& content, bool raise, bool paste)
{
    const std::string text = content.text.toStdString();
    std::string result;
    if (!TranslateClipboardText(text, &result)) return;
    const QString shown = QString::fromStdString(result);
    VerboseLog("translated: " + Quoted(shown));
    // A write-back here replaces the clipboard's contents; the translation
    // is never cut.
    TranslationFacts facts;
    facts.unchanged = text == result;
    const bool writeBack = ShouldWriteBack(options_, facts);
    // The paste key goes to the window that has the focus, which is still
    // the one the text was copied in; a raise would take the focus, and the
    // key with it, so with a paste to send the raise waits until it is sent.
    const bool raiseAfterPaste = raise && paste && paste_->Available();
    view_->ShowText(QString());
    if (raise && !raiseAfterPaste) view_->Raise();
    view_->ShowText(shown);
    if (!writeBack) {
        if (paste) Paste(raiseAfterPaste);
        return;
    }
    const WriteBackMark mark = MarkFor(ThisCopy(), ++writeBacks_, result);
    VerboseLog("write-back " + QString::fromStdString(FormatMark(mark)));
    const bool reload = content.change.reload;
    clipboard_->WriteBack(shown, mark, content, [this, paste, raiseAfterPaste, mark, text, reload](bool written) {
        if (!written) {
            // Someone copied since the text was read: theirs is newer and
            // stays, and nothing is pasted; the raise is still owed.
            VerboseLog("write-back " + QString::fromStdString(FormatMark(mark)) +
                       " not made: the clipboard changed since");
            if (raiseAfterPaste) view_->Raise();
            return;
        }
        VerboseLog("write-back " + QString::fromStdString(FormatMark(mark)) + " made");
        NoteWriteBack(&undo_, text, reload);
        emit undoChanged();
        if (paste) Paste(raiseAfterPaste);
    });
}

void ClipboardWatcher::Paste(bool raiseAfter)
{
    if (!paste_->Available()) return;
    const QPointer<ClipboardWatcher> alive(this);
    paste_->Send(pasteKey_, [alive, raiseAfter](const PasteSent& sent) {
        if (!alive) return;
        const QString window = sent.windowClass.empty() ? QString() : " to " + QString::fromStdString(sent.windowClass);
        if (sent.key == PasteKey::kNone) {
            VerboseLog("paste key not sent: no key pastes the clipboard" + window);
        } else {
            VerboseLog(QString("paste key sent: %1").arg(PasteKeyName(sent.key)) + window);
        }
        if (raiseAfter) alive->view_->Raise();
    });
}

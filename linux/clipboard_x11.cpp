// The clipboard on X11 through our own worker; its reports reach the window's
// thread as queued calls.
#include "linux/clipboard_x11.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringDecoder>

#include "linux/x11_clipboard_worker.h"

// Bridges two threads: requests go straight to the worker, and its reports return as queued calls,
// so the maps, started_ and the signals are touched only on this object's thread. Reads and
// write-backs wait in reads_ and writes_ under a request number until the report with that number
// takes them out. Changes carry no number and are emitted once Start has run.
std::unique_ptr<X11ClipboardBackend> X11ClipboardBackend::Make(QObject* parent)
{
    std::unique_ptr<X11ClipboardBackend> backend(new X11ClipboardBackend);
    backend->setParent(parent);
    X11ClipboardBackend* self = backend.get();
    // The reports come on the worker's thread; each is handed to this object's.
    const auto later = [self](auto call) { QMetaObject::invokeMethod(self, std::move(call), Qt::QueuedConnection); };
    X11ClipboardWorker::Reports reports;
    reports.changed = [self, later](const X11Content& read) {
        later([self, read] {
            // Tested when the queued call runs, not when the worker reported, so a change reported
            // before Start is still emitted if Start ran in between.
            if (self->started_) emit self->changed(self->ContentOf(read));
        });
    };
    reports.current = [self, later](std::uint64_t request, std::optional<X11Content> read) {
        later([self, request, read] {
            // take removes the entry even when the read failed; the callback is then dropped
            // without being called.
            const auto done = self->reads_.take(request);
            if (!read || !done) return;
            ClipContent content = self->ContentOf(*read);
            content.change.reload = true;
            done(content);
        });
    };
    reports.written = [self, later](std::uint64_t request, bool written) {
        later([self, request, written] {
            if (const auto done = self->writes_.take(request)) done(written);
        });
    };
    reports.note = [self, later](const std::string& line) {
        later([self, line] { emit self->note(QString::fromStdString(line)); });
    };
    backend->worker_ = X11ClipboardWorker::Start(std::move(reports), kMaxClipboardText);
    // Returning nullptr destroys the backend, which also detaches it from its parent.
    if (!backend->worker_) return nullptr;
    return backend;
}

// The worker stops, and its thread ends, before this object goes.
X11ClipboardBackend::~X11ClipboardBackend() { worker_.reset(); }

void X11ClipboardBackend::Start() { started_ = true; }

ClipContent X11ClipboardBackend::ContentOf(const X11Content& read)
{
    ClipContent content;
    content.changeId = read.change;
    content.tooLarge = read.tooLarge;
    content.change.secret = IsSecretHint(read.hint);
    if (read.hasText) {
        // Text that is not valid UTF-8 cannot be translated without damage: it
        // is left alone like any content without text.
        QStringDecoder decoder(QStringDecoder::Utf8);
        content.text = decoder(QByteArray::fromStdString(read.text));
        // Asked only after the assignment above, because the decoder converts when its result
        // becomes a QString.
        content.change.hasText = !decoder.hasError();
        if (decoder.hasError()) {
            content.text.clear();
            emit note("change: the text is not valid UTF-8, left alone");
        }
    }
    // Checked against the raw bytes, since the mark's digest is taken over bytes, not over the
    // decoded QString.
    if (!read.mark.empty()) content.change.mark = MarkOnText(read.mark, read.text);
    return content;
}

void X11ClipboardBackend::ReadCurrent(std::function<void(const ClipContent&)> done)
{
    // Reads and write-backs share one counter: a read numbered 1 may be followed by a write-back
    // numbered 2.
    const std::uint64_t request = ++nextRequest_;
    reads_.insert(request, std::move(done));
    worker_->ReadCurrent(request);
}

void X11ClipboardBackend::WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                                    std::function<void(bool)> done)
{
    const std::uint64_t request = ++nextRequest_;
    writes_.insert(request, std::move(done));
    worker_->WriteBack(request, text.toStdString(), FormatMark(mark), of.changeId);
}

// The empty mark makes this an ordinary copy; no request number is passed, so no outcome is
// reported.
void X11ClipboardBackend::CopyText(const QString& text) { worker_->Copy(text.toStdString(), std::string()); }

void X11ClipboardBackend::CopyMarked(const QString& text, const WriteBackMark& mark)
{
    worker_->Copy(text.toStdString(), FormatMark(mark));
}

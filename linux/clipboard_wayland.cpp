// The clipboard through wl-clipboard on a compositor with data-control.
#include "linux/clipboard_wayland.h"

#include <QStandardPaths>
#include <QStringDecoder>

#include "clip/clip_markers.h"

namespace {
// Run by `wl-paste --watch` for each change, one at a time, with the
// change's text on its standard input. It prints one line: R, the offered
// types, the password manager's hint (if offered) and the text, each in
// base64 ("-" for nothing), so any bytes pass unharmed. The types are listed
// first, as close to the change as can be; see IsOurs for what that leaves.
QString WatchScript()
{
    const QString hint = kPasswordHintType;
    return "types=$(wl-paste --list-types 2>/dev/null); hint=;"
           "case \"$types\" in *" +
           hint + "*) hint=$(wl-paste -n -t " + hint +
           " 2>/dev/null | base64 -w0);; esac;"
           "data=$(base64 -w0); t=$(printf '%s' \"$types\" | base64 -w0);"
           "printf 'R %s %s %s\\n' \"${t:--}\" \"${hint:--}\" \"${data:--}\"";
}

constexpr int kReadTimeoutMs = 2000;
constexpr int kWrittenKept = 16;

QByteArray Field(const QByteArray& field) { return field == "-" ? QByteArray() : QByteArray::fromBase64(field); }

// Runs a wl-paste read to its end, bounded; empty when it fails.
bool RunWlPaste(const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start("wl-paste", arguments);
    if (!process.waitForFinished(kReadTimeoutMs)) {
        process.kill();
        process.waitForFinished(kReadTimeoutMs);
        return false;
    }
    *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}  // namespace

WaylandClipboardBackend::WaylandClipboardBackend(QObject* parent) { setParent(parent); }

WaylandClipboardBackend::~WaylandClipboardBackend()
{
    if (watch_.state() != QProcess::NotRunning) {
        watch_.disconnect(this);
        watch_.kill();
        watch_.waitForFinished(kReadTimeoutMs);
    }
}

bool WaylandClipboardBackend::Usable()
{
    return !QStandardPaths::findExecutable("wl-paste").isEmpty() &&
           !QStandardPaths::findExecutable("wl-copy").isEmpty();
}

void WaylandClipboardBackend::Start()
{
    watch_.setStandardErrorFile(QProcess::nullDevice());
    connect(&watch_, &QProcess::readyReadStandardOutput, this, &WaylandClipboardBackend::OnWatchOutput);
    connect(&watch_, &QProcess::finished, this, [this] { emit failed(); });
    connect(&watch_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) emit failed();
    });
    QByteArray text;
    if (RunWlPaste({"-n", "-t", "text"}, &text)) atStart_ = text;
    watch_.start("wl-paste", {"-n", "-t", "text", "--watch", "sh", "-c", WatchScript()});
}

void WaylandClipboardBackend::OnWatchOutput()
{
    pending_ += watch_.readAllStandardOutput();
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QList<QByteArray> fields = pending_.left(end).split(' ');
        pending_.remove(0, end + 1);
        if (fields.size() == 4 && fields[0] == "R") HandleRecord(fields);
    }
}

ClipContent WaylandClipboardBackend::ContentOf(const QList<QByteArray>& types, const QByteArray& hint,
                                               const QByteArray& data)
{
    ClipContent content;
    content.change.secret = IsSecretHint(hint.toStdString());
    // Text that is not valid UTF-8 cannot be translated without damage: it
    // is left alone like any content without text.
    QStringDecoder decoder(QStringDecoder::Utf8);
    content.text = decoder(data);
    content.change.hasText = !decoder.hasError();
    for (const QByteArray& type : types) {
        if (!type.startsWith(kWaylandMarkPrefix)) continue;
        const std::optional<WriteBackMark> mark =
            MarkOnText(type.mid(sizeof kWaylandMarkPrefix - 1).toStdString(), data.toStdString());
        if (!mark) continue;
        // The types were listed just after the change, so they could belong to
        // a newer one. A mark of ours counts only when the text is exactly what
        // we wrote under it; another copy's mark is taken as it stands.
        if (mark->copy == ThisCopy()) {
            const auto written = written_.constFind(mark->count);
            if (written == written_.constEnd() || *written != data) continue;
        }
        content.change.mark = mark;
    }
    return content;
}

void WaylandClipboardBackend::HandleRecord(const QList<QByteArray>& record)
{
    const QByteArray data = Field(record[3]);
    const ClipContent content = ContentOf(Field(record[1]).split('\n'), Field(record[2]), data);
    if (first_) {
        // The watcher reports the clipboard as it was when it began, if it held
        // anything: that is no change (after a load the window reads it itself).
        first_ = false;
        if (atStart_ && *atStart_ == data) return;
    }
    // A change the watcher reports after the selection has moved on reads as
    // empty; the change that replaced it follows.
    if (data.isEmpty()) return;
    emit changed(content);
}

void WaylandClipboardBackend::ReadCurrent(std::function<void(const ClipContent&)> done)
{
    QByteArray types, hint, data;
    RunWlPaste({"--list-types"}, &types);
    if (types.contains(kPasswordHintType)) RunWlPaste({"-n", "-t", kPasswordHintType}, &hint);
    const bool hasText = RunWlPaste({"-n", "-t", "text"}, &data);
    ClipContent content = ContentOf(types.split('\n'), hint, data);
    content.change.hasText = content.change.hasText && hasText;
    content.change.reload = true;
    done(content);
}

void WaylandClipboardBackend::Copy(const QByteArray& type, const QString& text, std::function<void()> done)
{
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // wl-copy forks a server and returns once the clipboard is taken, so a
    // paste after it reads the new text.
    connect(process, &QProcess::finished, this, [process, done] {
        process->deleteLater();
        if (done) done();
    });
    connect(process, &QProcess::errorOccurred, this, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    QStringList arguments;
    if (!type.isEmpty()) arguments << "--type" << QString::fromLatin1(type);
    process->start("wl-copy", arguments);
    process->write(text.toUtf8());
    process->closeWriteChannel();
}

void WaylandClipboardBackend::WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& /*of*/,
                                        std::function<void(bool)> done)
{
    written_.insert(mark.count, text.toUtf8());
    while (written_.size() > kWrittenKept) written_.erase(written_.begin());
    Copy(QByteArray(kWaylandMarkPrefix) + QByteArray::fromStdString(FormatMark(mark)), text,
         [done] { done(true); });
}

void WaylandClipboardBackend::CopyText(const QString& text) { Copy(QByteArray("text/plain;charset=utf-8"), text, {}); }

// The clipboard through QClipboard, seen while the window has the focus.
#include "qt/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "clip/clip_markers.h"

QtClipboardBackend::QtClipboardBackend(QObject* parent) : clipboard_(QGuiApplication::clipboard())
{
    setParent(parent);
}

void QtClipboardBackend::Start()
{
    // Qt tells of the changes it sees: our own, and others' while we have the focus.
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard) return;
        const ClipContent content = Read();
        lastSeen_ = content.text;
        emit changed(content);
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) OnFocusChanged();
    });
    lastSeen_ = Read().text;
    emit limited();
}

ClipContent QtClipboardBackend::Read() const
{
    ClipContent content;
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    if (data == nullptr) return content;
    content.change.secret = IsSecretHint(data->data(kPasswordHintType).toStdString());
    content.change.hasText = data->hasText();
    if (content.change.hasText) content.text = data->text();
    content.tooLarge = content.text.size() > kMaxClipboardText;
    if (content.tooLarge) {
        content.change.hasText = false;
        content.text.clear();
    }
    if (data->hasFormat(kX11MarkType)) {
        content.change.mark = MarkOnText(data->data(kX11MarkType).toStdString(), content.text.toStdString());
    }
    return content;
}

void QtClipboardBackend::OnFocusChanged()
{
    const ClipContent content = Read();
    if (content.text == lastSeen_) return;
    lastSeen_ = content.text;
    emit changed(content);
}

void QtClipboardBackend::ReadCurrent(std::function<void(const ClipContent&)> done)
{
    ClipContent content = Read();
    content.change.reload = true;
    done(content);
}

void QtClipboardBackend::WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& /*of*/,
                                   std::function<void(bool)> done)
{
    CopyMarked(text, mark);
    done(true);
}

void QtClipboardBackend::CopyMarked(const QString& text, const WriteBackMark& mark)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kX11MarkType, QByteArray::fromStdString(FormatMark(mark)));
    clipboard_->setMimeData(data, QClipboard::Clipboard);
}

void QtClipboardBackend::CopyText(const QString& text) { clipboard_->setText(text, QClipboard::Clipboard); }

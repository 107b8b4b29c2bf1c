// The clipboard through QClipboard (X11, and the focus-only fallback).
#include "linux/clipboard_x11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "linux/x11_selection.h"

QtClipboardBackend::QtClipboardBackend(QObject* parent, bool background)
    : clipboard_(QGuiApplication::clipboard()), background_(background)
{
    setParent(parent);
}

void QtClipboardBackend::Start()
{
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) OnChanged();
    });
    if (!background_) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) OnFocusChanged();
        });
        lastSeen_ = Read().text;
        emit limited();
    }
}

ClipContent QtClipboardBackend::Read() const
{
    ClipContent content;
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    if (data == nullptr) return content;
    content.change.secret = data->data(kPasswordHintType) == "secret";
    content.change.hasText = data->hasText();
    if (content.change.hasText) content.text = data->text();
    if (data->hasFormat(kMarkMimeType)) {
        content.change.mark = MarkOnText(data->data(kMarkMimeType).toStdString(), content.text.toStdString());
    }
    return content;
}

void QtClipboardBackend::OnChanged()
{
    const std::uint64_t owner = background_ ? X11ClipboardOwner() : 0;
    ClipContent content = Read();
    if (background_ && !clipboard_->ownsClipboard()) {
        // Whether another program's text is a write-back is asked afresh, after
        // the text is read (see x11_selection.h). Should the owner change while
        // the text is read or this is asked, the text may be either owner's: it
        // is left, and the new owner's own notice follows.
        const X11Offer offer = X11ClipboardOffers(kMarkMimeType);
        if (!offer.known || offer.owner != owner || X11ClipboardOwner() != owner) return;
        if (offer.offers && !content.change.mark) content.change.mark = WriteBackMark{};
        if (!offer.offers) content.change.mark.reset();
    }
    if (!background_) lastSeen_ = content.text;
    emit changed(content);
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
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kMarkMimeType, QByteArray::fromStdString(FormatMark(mark)));
    clipboard_->setMimeData(data, QClipboard::Clipboard);
    done(true);
}

void QtClipboardBackend::CopyText(const QString& text) { clipboard_->setText(text, QClipboard::Clipboard); }

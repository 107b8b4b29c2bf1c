// The clipboard through our own data-control client.
#include "linux/clipboard_wayland.h"

#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <wayland-client.h>

#include "clip/clip_markers.h"
#include "linux/wayland_data_control.h"

namespace {
constexpr qsizetype kHintLimit = 256;
constexpr char kOctetStream[] = "application/octet-stream";
// A write-back is made no sooner than this after the change it translates
// was seen (see WriteBack).
constexpr qint64 kWriteBackSettleMs = 100;

// The types a write-back and the Copy command offer their UTF-8 text under,
// as wl-copy does for text.
const QList<QByteArray> kTextTypes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};

// The types a text marked with mark is offered under: first the type whose
// name carries the mark, then the text types.
QList<QByteArray> MarkedTypes(const WriteBackMark& mark)
{
    return QList<QByteArray>{QByteArray(kWaylandMarkPrefix) + QByteArray::fromStdString(FormatMark(mark))}
           << kTextTypes;
}

// The type a change's text is read under, from the types its offer lists:
// UTF-8 text first, then any text type, and when nothing else is offered,
// application/octet-stream (wl-copy offers a text it cannot tell from binary
// data, such as a single byte, only as that). Empty when it offers no text.
QByteArray ChooseTextType(const QList<QByteArray>& types)
{
    for (const QByteArray& preferred : kTextTypes) {
        if (types.contains(preferred)) return preferred;
    }
    for (const QByteArray& type : types) {
        if (type.startsWith("text/") && !type.startsWith(kWaylandMarkPrefix)) return type;
    }
    if (types.contains(kOctetStream)) return kOctetStream;
    return {};
}

// What a change holds, from the bytes read under textType (complete is false
// when they went past kMaxClipboardText) and the password manager's hint.
ClipContent ContentOf(const QList<QByteArray>& types, const QByteArray& textType, bool complete,
                      const QByteArray& data, const QByteArray& hint)
{
    ClipContent content;
    content.change.secret = IsSecretHint(hint.toStdString());
    if (textType.isEmpty()) return content;
    if (!complete) {
        content.tooLarge = true;
        return content;
    }
    // Text that is not valid UTF-8 cannot be translated without damage: it is
    // left alone like content without text. Bytes offered only as binary data
    // count as text when they are valid UTF-8 and hold no NUL.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    content.text = decoder(data);
    // An empty text is nothing to translate.
    content.change.hasText =
        !data.isEmpty() && !decoder.hasError() && !(textType == kOctetStream && data.contains('\0'));
    if (!content.change.hasText) content.text.clear();
    for (const QByteArray& type : types) {
        if (!type.startsWith(kWaylandMarkPrefix)) continue;
        // A mark counts only beside the text it marks.
        const std::optional<WriteBackMark> mark =
            MarkOnText(type.mid(sizeof kWaylandMarkPrefix - 1).toStdString(), data.toStdString());
        if (mark) content.change.mark = mark;
    }
    return content;
}
}  // namespace

// One change being read: its text and, if offered, the password manager's
// hint, both from the change's own offer, within kWaylandReadTimeoutMs.
// Deleting it drops the change.
class ChangeReader : public QObject {
public:
    using Done = std::function<void(const ClipContent&)>;
    using Dropped = std::function<void(const QString& why)>;

    ChangeReader(DataControl* control, Done done, Dropped dropped, QObject* parent)
        : QObject(parent),
          selection_(control->Selection()),
          types_(control->SelectionTypes()),
          textType_(ChooseTextType(types_)),
          done_(std::move(done)),
          dropped_(std::move(dropped))
    {
        if (!textType_.isEmpty()) Open(control, textType_, kMaxClipboardText, &text_);
        if (types_.contains(kPasswordHintType)) Open(control, kPasswordHintType, kHintLimit, &hint_);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { Drop("the owner did not answer in time"); });
        timer->start(kWaylandReadTimeoutMs);
        // Told after the caller has it, even when nothing is to be read.
        QTimer::singleShot(0, this, [this] { MaybeDone(); });
    }

    std::uint64_t Selection() const { return selection_; }

private:
    struct Part {
        PipeReader* reader = nullptr;
        bool done = false;
        bool complete = false;
        QByteArray data;
    };

    void Open(DataControl* control, const QByteArray& type, qsizetype limit, Part* part)
    {
        const int fd = control->Receive(selection_, type);
        if (fd < 0) {
            part->done = true;
            return;
        }
        part->reader = new PipeReader(
            fd, limit,
            [this, part](bool complete, const QByteArray& data) {
                part->done = true;
                part->complete = complete;
                part->data = data;
                MaybeDone();
            },
            this);
    }

    void MaybeDone()
    {
        if (finished_ || (!textType_.isEmpty() && !text_.done) || (types_.contains(kPasswordHintType) && !hint_.done)) {
            return;
        }
        finished_ = true;
        ClipContent content = ContentOf(types_, textType_, text_.complete, text_.data, hint_.complete ? hint_.data : "");
        // Read in full or cut at the limit: an owner that failed gives no text.
        if (!textType_.isEmpty() && !text_.complete && text_.data.size() <= kMaxClipboardText) {
            content = ContentOf(types_, {}, false, {}, {});
        }
        content.changeId = selection_;
        const Done done = std::move(done_);
        deleteLater();
        done(content);
    }

    void Drop(const QString& why)
    {
        if (finished_) return;
        finished_ = true;
        const Dropped dropped = std::move(dropped_);
        deleteLater();
        dropped(why);
    }

    std::uint64_t selection_;
    QList<QByteArray> types_;
    QByteArray textType_;
    Part text_;
    Part hint_;
    bool finished_ = false;
    Done done_;
    Dropped dropped_;
};

WaylandClipboardBackend::WaylandClipboardBackend(QObject* parent) : control_(new DataControl(this))
{
    setParent(parent);
}

WaylandClipboardBackend::~WaylandClipboardBackend() = default;

bool WaylandClipboardBackend::Usable()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    wl_display_disconnect(display);
    return true;
}

void WaylandClipboardBackend::Start()
{
    if (!control_->Connect()) {
        emit note("the compositor offers no data-control");
        emit failed();
        return;
    }
    connect(control_, &DataControl::selectionChanged, this, &WaylandClipboardBackend::OnSelection);
    connect(control_, &DataControl::sourceCancelled, this, &WaylandClipboardBackend::OnSourceCancelled);
    connect(control_, &DataControl::lost, this, [this] {
        emit note("the compositor's data-control ended");
        for (auto& [source, write] : inFlight_) write.done(false);
        inFlight_.clear();
        emit failed();
    });
}

void WaylandClipboardBackend::OnSelection()
{
    const std::uint64_t selection = control_->Selection();
    const QList<QByteArray>& types = control_->SelectionTypes();
    // A write-back of ours shows as the selection once the compositor has it;
    // a change that shows before it came in the instant between the check and
    // the write, and the write-back replaced it.
    for (auto write = inFlight_.begin(); write != inFlight_.end();) {
        if (types.contains(write->second.markType)) {
            const QString mark = QString::fromUtf8(write->second.markType.mid(sizeof kWaylandMarkPrefix - 1));
            if (write->second.overtaken) {
                emit note("write-back " + mark + " replaced a change that came in the same instant");
            }
            const std::function<void(bool)> done = std::move(write->second.done);
            write = inFlight_.erase(write);
            done(true);
            continue;
        }
        write->second.overtaken = true;
        ++write;
    }
    if (watching_ != nullptr) {
        delete watching_;
        watching_ = nullptr;
        emit note("change dropped: a newer change came before it was read");
    }
    // An empty clipboard (its owner went away) is no change to handle.
    if (selection == 0) return;
    watching_ = new ChangeReader(
        control_,
        [this](const ClipContent& content) {
            watching_ = nullptr;
            emit changed(content);
        },
        [this](const QString& why) {
            watching_ = nullptr;
            emit note("change dropped: " + why);
        },
        this);
}

void WaylandClipboardBackend::OnSourceCancelled(std::uint64_t source)
{
    // Replaced before the clipboard showed it: someone copied since.
    const auto write = inFlight_.find(source);
    if (write == inFlight_.end()) return;
    const std::function<void(bool)> done = std::move(write->second.done);
    inFlight_.erase(write);
    done(false);
}

void WaylandClipboardBackend::ReadCurrent(std::function<void(const ClipContent&)> done)
{
    if (control_->Selection() == 0) return;
    new ChangeReader(
        control_,
        [done](const ClipContent& content) {
            ClipContent reload = content;
            reload.change.reload = true;
            done(reload);
        },
        [this](const QString& why) { emit note("reading the clipboard: " + why); }, this);
}

void WaylandClipboardBackend::WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent& of,
                                        std::function<void(bool)> done)
{
    const QList<QByteArray> types = MarkedTypes(mark);
    const QByteArray data = text.toUtf8();
    // The compositor has no write that depends on what the clipboard holds.
    // So the write waits until the change is kWriteBackSettleMs old, then the
    // clipboard is checked after a round trip, once every change the
    // compositor knew of when it answered has been seen here, and the write
    // follows at once. A copy made within the settling time after the one
    // translated reached the compositor before the check and wins for
    // certain; a later one wins unless it comes in the instant between the
    // check and the write.
    const std::uint64_t change = of.changeId;
    if (control_->Selection() != change) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    const qint64 wait = std::max<qint64>(0, kWriteBackSettleMs - control_->SelectionAge());
    QTimer::singleShot(static_cast<int>(wait), this, [this, change, types, data, done] {
        control_->Sync([this, change, types, data, done] {
            if (control_->Selection() != change) {
                done(false);
                return;
            }
            const std::uint64_t source = control_->Own(types, data);
            if (source == 0) {
                done(false);
                return;
            }
            inFlight_[source] = WriteBackInFlight{types.front(), false, done};
        });
    });
}

void WaylandClipboardBackend::CopyText(const QString& text) { control_->Own(kTextTypes, text.toUtf8()); }

void WaylandClipboardBackend::CopyMarked(const QString& text, const WriteBackMark& mark)
{
    control_->Own(MarkedTypes(mark), text.toUtf8());
}

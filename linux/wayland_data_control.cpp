// The data-control client: one connection, its device, offers and sources.
#include "linux/wayland_data_control.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {
// A buffer of this size sits on the stack in PipeReader::OnReadable, and PipeWriter hands no more
// than this to a single write.
constexpr qsizetype kChunk = 64 * 1024;
// A reader that takes no more than this to empty the pipe of our data has
// gone away; the pipe is then closed, and the reader sees the data cut.
constexpr int kServeTimeoutMs = 10000;

// The other flags are read first and kept. PipeWriter writes on the thread of the event loop, so a
// full pipe has to give EAGAIN instead of stopping the program.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes data into a pipe as it takes it, then closes the pipe.
class PipeWriter : public QObject {
public:
    // The writer owns fd from here on and closes it in its destructor. It holds its own
    // QByteArray, so the data lasts until the writing ends even if the source it came from is
    // erased meanwhile.
    PipeWriter(int fd, const QByteArray& data, QObject* parent)
        : QObject(parent), fd_(fd), data_(data), notifier_(new QSocketNotifier(fd, QSocketNotifier::Write, this))
    {
        SetNonBlocking(fd_);
        connect(notifier_, &QSocketNotifier::activated, this, &PipeWriter::OnWritable);
        // With this as the context object the timer dies with the writer, so a transfer that ended
        // early is not finished by a late timeout.
        QTimer::singleShot(kServeTimeoutMs, this, [this] { Finish(); });
    }
    ~PipeWriter() override { close(fd_); }

private:
    void OnWritable()
    {
        while (written_ < data_.size()) {
            // A pipe may take less than it is offered, so written_ moves on by what write
            // returned. If every write is taken whole, 150000 bytes go out as 65536, 65536 and
            // 18928.
            const qsizetype size = std::min(kChunk, data_.size() - written_);
            const ssize_t n = write(fd_, data_.constData() + written_, static_cast<size_t>(size));
            if (n > 0) {
                written_ += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The pipe is full: written_ keeps the place, and the notifier calls again once the
            // reader has made room.
            if (n < 0 && errno == EAGAIN) return;
            break;  // the reader closed its end
        }
        Finish();
    }
    void Finish()
    {
        // The notifier has to be quiet before the deferred deletion, or it could call OnWritable
        // again. Deletion waits for the event loop because this may run inside the notifier's own
        // signal.
        notifier_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    QByteArray data_;
    qsizetype written_ = 0;
    QSocketNotifier* notifier_;
};
}  // namespace

// Takes over fd, which must be non-blocking as Receive makes it: OnReadable reads until nothing is
// left and would otherwise hang on a slow program.
PipeReader::PipeReader(int fd, qsizetype limit, std::function<void(bool, const QByteArray&)> done, QObject* parent)
    : QObject(parent),
      fd_(fd),
      limit_(limit),
      notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      done_(std::move(done))
{
    connect(notifier_, &QSocketNotifier::activated, this, &PipeReader::OnReadable);
}

PipeReader::~PipeReader() { close(fd_); }

void PipeReader::OnReadable()
{
    char buffer[kChunk];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            data_.append(buffer, n);
            // Exactly limit_ bytes are still accepted. With a limit of 100000, a first read of
            // 65536 passes and a second of 65536 makes 131072, which ends the transfer as
            // incomplete.
            if (data_.size() > limit_) return Finish(false);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        // Zero means that every writing end is closed, so the data is whole. Any other error
        // reports what has come so far as incomplete.
        return Finish(n == 0);
    }
}

void PipeReader::Finish(bool complete)
{
    notifier_->setEnabled(false);
    // An empty done_ means the result was already given, so the callback runs once at most.
    if (!done_) return;
    // done may delete this reader.
    auto done = std::move(done_);
    done_ = nullptr;
    done(complete, data_);
}

DataControl::DataControl(QObject* parent) : QObject(parent)
{
    // A program that asks for our data and goes away before reading it must
    // not end this one: a write to its pipe then fails instead.
    std::signal(SIGPIPE, SIG_IGN);
}

// The objects go before the connection they belong to, and the flush sends their destroy requests
// before the disconnect. This also cleans up after a Connect that stopped halfway, hence the null
// checks.
DataControl::~DataControl()
{
    for (auto& [callback, then] : syncs_) wl_callback_destroy(callback);
    for (auto& [id, source] : sources_) zwlr_data_control_source_v1_destroy(source.source);
    for (auto& [offer, pending] : offers_) zwlr_data_control_offer_v1_destroy(offer);
    if (current_.offer != nullptr) zwlr_data_control_offer_v1_destroy(current_.offer);
    if (device_ != nullptr) zwlr_data_control_device_v1_destroy(device_);
    if (manager_ != nullptr) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) {
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
}

void DataControl::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                           std::uint32_t /*version*/)
{
    auto* self = static_cast<DataControl*>(data);
    // The first manager and the first seat announced are kept and later ones are ignored. Both are
    // bound at version 1, so only events of that version arrive.
    if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && self->manager_ == nullptr) {
        self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

// Nothing is done here, but the entry must exist: libwayland aborts when an event meets a null
// listener function.
void DataControl::OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

bool DataControl::Connect()
{
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) return false;
    // The listener is static because libwayland keeps the pointer and does not copy the table.
    static const wl_registry_listener registryListener = {&DataControl::OnGlobal, &DataControl::OnGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // Two answers from the compositor itself, never from another program:
    // the globals, then the device's first selection.
    if (wl_display_roundtrip(display_) < 0 || manager_ == nullptr || seat_ == nullptr) return false;
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    static const zwlr_data_control_device_v1_listener deviceListener = {
        &DataControl::OnDataOffer, &DataControl::OnSelection, &DataControl::OnFinished,
        &DataControl::OnPrimarySelection};
    zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
    // OnFinished may set this during the round trip below, which is how a refused device is
    // noticed.
    failed_ = false;
    if (wl_display_roundtrip(display_) < 0 || failed_) return false;
    readable_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &DataControl::OnReadable);
    writable_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Write, this);
    // A socket is writable nearly all the time, so this notifier is on only while Flush has
    // something left to send.
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &DataControl::Flush);
    return true;
}

void DataControl::OnReadable()
{
    if (failed_) return;
    // Preparing to read fails while events are still queued, so they are dispatched until the
    // queue is empty. Each successful prepare must be followed by a read, which comes next.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return Fail();
    }
    if (wl_display_read_events(display_) < 0 && errno != EAGAIN) return Fail();
    if (wl_display_dispatch_pending(display_) < 0) return Fail();
    // Handlers that have just run may have queued requests, which leave only with a flush.
    Flush();
}

void DataControl::Flush()
{
    if (failed_) return;
    if (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) return Fail();
        // The socket's buffer is full, so the rest goes when the notifier calls Flush again.
        writable_->setEnabled(true);
        return;
    }
    writable_->setEnabled(false);
}

void DataControl::Fail()
{
    if (failed_) return;
    // Set before the signal, so that lost is emitted once and a slot calling back into this object
    // finds it already failed.
    failed_ = true;
    if (readable_ != nullptr) readable_->setEnabled(false);
    if (writable_ != nullptr) writable_->setEnabled(false);
    emit lost();
}

// An offer is announced first, then its types one by one, and only then does OnSelection say that
// it is the clipboard. Until then it waits in offers_.
void DataControl::OnDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* self = static_cast<DataControl*>(data);
    static const zwlr_data_control_offer_v1_listener offerListener = {&DataControl::OnOfferType};
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, self);
    self->offers_[offer].offer = offer;
}

void DataControl::OnOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type)
{
    auto* self = static_cast<DataControl*>(data);
    const auto pending = self->offers_.find(offer);
    if (pending != self->offers_.end()) pending->second.types << QByteArray(type);
}

void DataControl::OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* self = static_cast<DataControl*>(data);
    if (self->current_.offer != nullptr) zwlr_data_control_offer_v1_destroy(self->current_.offer);
    self->current_ = Offer();
    const auto pending = self->offers_.find(offer);
    if (offer != nullptr && pending != self->offers_.end()) {
        // Ownership moves from offers_ to current_, so the offer is destroyed only once.
        self->current_ = pending->second;
        self->offers_.erase(pending);
    }
    self->selectionTypes_ = self->current_.types;
    // Each content gets a fresh number and an empty clipboard gets 0. After number 7, clearing
    // gives 0 and the next content 8, so an old number never matches again.
    self->selection_ = self->current_.offer != nullptr ? ++self->selections_ : 0;
    self->selectionSeen_.start();
    // Before Connect has its answer the first selection is the state found.
    if (self->readable_ != nullptr) emit self->selectionChanged();
}

void DataControl::OnFinished(void* data, zwlr_data_control_device_v1*)
{
    auto* self = static_cast<DataControl*>(data);
    if (self->readable_ == nullptr) {
        self->failed_ = true;  // Connect gives up
        return;
    }
    self->Fail();
}

void DataControl::OnPrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    // Only the clipboard is watched; bound at version 1 this does not come.
    if (offer != nullptr) zwlr_data_control_offer_v1_destroy(offer);
}

// Returns the reading end, which the caller must close, or -1 when the selection has changed since
// or there is none.
int DataControl::Receive(std::uint64_t selection, const QByteArray& type)
{
    if (failed_ || selection == 0 || selection != selection_) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    // The request takes its own copy of the writing end.
    zwlr_data_control_offer_v1_receive(current_.offer, type.constData(), fds[1]);
    // While this copy stayed open the reader would never see the end of the data.
    close(fds[1]);
    // The other program cannot start writing before the request has left.
    Flush();
    return fds[0];
}

void DataControl::OnSyncDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<DataControl*>(data);
    const auto found = self->syncs_.find(callback);
    wl_callback_destroy(callback);
    if (found == self->syncs_.end()) return;
    // Taken out of the map before it runs, so that it may call Sync itself.
    const std::function<void()> then = std::move(found->second);
    self->syncs_.erase(found);
    then();
}

// Runs then after the compositor has handled all requests made before this one. On a failed
// connection then is dropped without a call.
void DataControl::Sync(std::function<void()> then)
{
    if (failed_) return;
    wl_callback* callback = wl_display_sync(display_);
    static const wl_callback_listener listener = {&DataControl::OnSyncDone};
    wl_callback_add_listener(callback, &listener, this);
    syncs_[callback] = std::move(then);
    Flush();
}

// Returns the number that sourceCancelled later names, or 0 on a failed connection.
std::uint64_t DataControl::Own(const QList<QByteArray>& types, const QByteArray& data)
{
    if (failed_) return 0;
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager_);
    static const zwlr_data_control_source_v1_listener listener = {&DataControl::OnSend, &DataControl::OnCancelled};
    zwlr_data_control_source_v1_add_listener(source, &listener, this);
    for (const QByteArray& type : types) zwlr_data_control_source_v1_offer(source, type.constData());
    const std::uint64_t id = ++sourceCount_;
    sources_[id] = Source{source, data};
    // Events name the source by pointer and callers by number, so both maps must be filled and
    // erased together.
    sourceIds_[source] = id;
    zwlr_data_control_device_v1_set_selection(device_, source);
    Flush();
    return id;
}

void DataControl::OnSend(void* data, zwlr_data_control_source_v1* source, const char*, std::int32_t fd)
{
    auto* self = static_cast<DataControl*>(data);
    const auto id = self->sourceIds_.find(source);
    if (id == self->sourceIds_.end()) {
        // The descriptor belongs to the receiver of the event, so it is closed even when there is
        // nothing to send.
        close(fd);
        return;
    }
    // Every type offered carries the same bytes.
    new PipeWriter(fd, self->sources_[id->second].data, self);
}

void DataControl::OnCancelled(void* data, zwlr_data_control_source_v1* source)
{
    auto* self = static_cast<DataControl*>(data);
    const auto id = self->sourceIds_.find(source);
    zwlr_data_control_source_v1_destroy(source);
    if (id == self->sourceIds_.end()) return;
    // Copied first, because erasing the entry invalidates id. The signal comes last, when both
    // maps are consistent again.
    const std::uint64_t number = id->second;
    self->sources_.erase(number);
    self->sourceIds_.erase(id);
    emit self->sourceCancelled(number);
}

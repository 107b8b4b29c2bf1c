// A Wayland connection of our own to the compositor's data-control device
// (the wlroots data-control protocol): each selection as the compositor
// announces it, with the types of that one offer and its data read from that
// same offer, and selections of our own whose data we serve. It never waits
// on another program: reads and writes go through non-blocking pipes watched
// by the event loop, and the connection itself is read only when it is
// readable. Policy (what to read, for how long, what a change means) is the
// caller's.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
struct wl_callback;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

// Reads one pipe to its end, at most limit bytes; then done(complete, data):
// complete is false when the data went past the limit (data then holds
// limit + 1 bytes) or the pipe failed. Never blocks; deleting it stops it.
class PipeReader : public QObject {
    Q_OBJECT
public:
    PipeReader(int fd, qsizetype limit, std::function<void(bool complete, const QByteArray& data)> done,
               QObject* parent);
    ~PipeReader() override;

private:
    void OnReadable();
    void Finish(bool complete);

    int fd_;
    qsizetype limit_;
    QByteArray data_;
    QSocketNotifier* notifier_;
    std::function<void(bool, const QByteArray&)> done_;
};

class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent);
    ~DataControl() override;

    // Connects to the compositor named by the environment and takes the
    // data-control device of its first seat; false when there is no display,
    // no seat or no data-control. After it, Selection() is the selection as
    // it was then; selectionChanged() follows for each later one.
    bool Connect();

    // The current selection: a number that names it (0 for none; every new
    // selection gets a new one) and the types its offer lists.
    std::uint64_t Selection() const { return selection_; }
    const QList<QByteArray>& SelectionTypes() const { return selectionTypes_; }
    // How long ago, in milliseconds, the current selection was announced.
    qint64 SelectionAge() const { return selectionSeen_.elapsed(); }

    // Asks the owner of selection for its data as type, into a pipe; the
    // pipe's reading end (non-blocking, ours to close), or -1 when selection
    // is no longer the current one or no pipe could be made.
    int Receive(std::uint64_t selection, const QByteArray& type);

    // Runs then once the compositor has handled every request sent before,
    // and every event it sent before that has been handled here.
    void Sync(std::function<void()> then);

    // Takes the selection with data under each of types, and serves it to
    // whoever asks until another selection replaces it. The number returned
    // names this source in sourceCancelled().
    std::uint64_t Own(const QList<QByteArray>& types, const QByteArray& data);

signals:
    // A new selection (Selection() and SelectionTypes() tell it).
    void selectionChanged();
    // A selection of ours was replaced.
    void sourceCancelled(std::uint64_t source);
    // The connection or the device is gone; nothing more comes.
    void lost();

private:
    struct Offer {
        zwlr_data_control_offer_v1* offer = nullptr;
        QList<QByteArray> types;
    };
    struct Source {
        zwlr_data_control_source_v1* source = nullptr;
        QByteArray data;
    };

    void OnReadable();
    void Flush();
    void Fail();
    void Serve(const QByteArray& data, int fd);

    // The protocol's events.
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void OnDataOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void OnSelection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void OnFinished(void* data, zwlr_data_control_device_v1* device);
    static void OnPrimarySelection(void* data, zwlr_data_control_device_v1* device,
                                   zwlr_data_control_offer_v1* offer);
    static void OnOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type);
    static void OnSend(void* data, zwlr_data_control_source_v1* source, const char* type, std::int32_t fd);
    static void OnCancelled(void* data, zwlr_data_control_source_v1* source);
    static void OnSyncDone(void* data, wl_callback* callback, std::uint32_t serial);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_device_v1* device_ = nullptr;
    QSocketNotifier* readable_ = nullptr;
    QSocketNotifier* writable_ = nullptr;
    bool failed_ = false;

    // Offers announced but not yet made the selection, and the selection's.
    std::map<zwlr_data_control_offer_v1*, Offer> offers_;
    Offer current_;
    std::uint64_t selection_ = 0;
    std::uint64_t selections_ = 0;
    QList<QByteArray> selectionTypes_;
    QElapsedTimer selectionSeen_;

    std::map<zwlr_data_control_source_v1*, std::uint64_t> sourceIds_;
    std::map<std::uint64_t, Source> sources_;
    std::uint64_t sourceCount_ = 0;
    std::map<wl_callback*, std::function<void()>> syncs_;
};

// The CLIPBOARD selection through xcb on a connection and a thread of our own.
#include "linux/x11_clipboard_worker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "clip/clip_markers.h"
#include "linux/x11_selection_answer.h"

namespace {
using Clock = std::chrono::steady_clock;

// How long an owner has to answer each request of a read; a read that waits
// longer is dropped.
constexpr auto kAnswerTime = std::chrono::milliseconds(1500);
// How long a program reading our text in pieces (INCR) may pause.
constexpr auto kTransferTime = std::chrono::seconds(5);
// Each read gets the next of these properties, so that a late answer to an
// abandoned read never lands in the current one.
constexpr int kReadProperties = 8;
// How many of our own takings of the clipboard are remembered until their
// notice comes.
constexpr std::size_t kOwnSetsKept = 8;

template <class T>
struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

struct Command {
    enum Kind { kWriteBack, kCopy, kReadCurrent, kStop };
    explicit Command(Kind k, std::uint64_t r = 0, std::string t = {}, std::string m = {}, std::uint64_t c = 0)
        : kind(k), request(r), text(std::move(t)), mark(std::move(m)), change(c)
    {
    }
    Kind kind;
    std::uint64_t request;
    std::string text, mark;
    std::uint64_t change;
};

// One read of one change from one owner, request by request.
struct Read {
    enum Step { kTargets, kText, kMark, kHint };
    bool active = false;
    std::optional<std::uint64_t> reloadRequest;  // our own reading, not a change
    xcb_window_t owner = 0;
    xcb_timestamp_t time = 0;
    xcb_atom_t property = 0;
    Step step = kTargets;
    xcb_atom_t target = 0;  // asked now
    std::deque<std::pair<Step, xcb_atom_t>> next;
    bool incr = false;  // the answer comes in pieces
    std::string pieces;
    Clock::time_point deadline;
    X11Content content;
};

// Text we own the clipboard with.
struct Held {
    bool valid = false;
    xcb_timestamp_t time = 0;
    std::string text, mark;
};

// One taking of the clipboard by us, until its notice comes.
struct OwnSet {
    xcb_timestamp_t time;
    bool copy;  // the Copy command's, reported as a change
};

// Our text sent in pieces to a program that asked for it.
struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property, type;
    std::string data;
    std::size_t offset = 0;
    Clock::time_point deadline;
};

struct Atoms {
    xcb_atom_t clipboard, targets, timestamp, multiple, atomPair, incr, utf8, textPlainUtf8, text, mark, hint,
        timeProbe;
    xcb_atom_t reads[kReadProperties];
};

xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    for (const unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

class Worker final : public X11ClipboardWorker {
public:
    Worker(xcb_connection_t* c, xcb_window_t window, std::uint8_t xfixesEvent, const Atoms& atoms, Reports reports,
           std::size_t limit)
        : c_(c), window_(window), xfixesEvent_(xfixesEvent), atoms_(atoms), reports_(std::move(reports)),
          limit_(limit), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        const std::size_t maxRequest = static_cast<std::size_t>(xcb_get_maximum_request_length(c_)) * 4;
        chunk_ = std::min<std::size_t>(256 * 1024, maxRequest > 1024 ? maxRequest - 512 : 1024);
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
        currentOwner_ = owner ? owner->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        thread_ = std::thread([this] { Run(); });
    }

    ~Worker() override
    {
        Post(Command(Command::kStop));
        thread_.join();
        for (xcb_generic_event_t* event : early_) std::free(event);
        xcb_disconnect(c_);
        close(wake_);
    }

    void WriteBack(std::uint64_t request, std::string text, std::string mark, std::uint64_t change) override
    {
        Post(Command(Command::kWriteBack, request, std::move(text), std::move(mark), change));
    }
    void Copy(std::string text, std::string mark) override
    {
        Post(Command(Command::kCopy, 0, std::move(text), std::move(mark)));
    }
    void ReadCurrent(std::uint64_t request) override { Post(Command(Command::kReadCurrent, request)); }

private:
    void Post(Command command)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.push_back(std::move(command));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    }

    void Note(const std::string& line) { reports_.note(line); }

    // --- The loop ---

    void Run()
    {
        for (;;) {
            bool busy = false;
            while (xcb_generic_event_t* event = NextEvent()) {
                Handle(event);
                std::free(event);
                busy = true;
            }
            if (xcb_connection_has_error(c_) != 0) {
                Note("the connection to the X server was lost; the clipboard is no longer watched");
                return;
            }
            std::deque<Command> commands;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                commands.swap(commands_);
            }
            for (Command& command : commands) {
                if (command.kind == Command::kStop) return;
                Do(command);
                busy = true;
            }
            busy = CheckDeadlines() || busy;
            if (busy) continue;
            xcb_flush(c_);
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake_, POLLIN, 0}};
            poll(fds, 2, WaitMs());
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
        }
    }

    // Events taken from xcb's queue while looking ahead come first.
    xcb_generic_event_t* NextEvent()
    {
        if (!early_.empty()) {
            xcb_generic_event_t* event = early_.front();
            early_.pop_front();
            return event;
        }
        return xcb_poll_for_event(c_);
    }

    // Whether a change of the clipboard's owner has reached us already,
    // unhandled: it is kept to be handled in turn.
    bool NewerChangeQueued()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) early_.push_back(event);
        return std::any_of(early_.begin(), early_.end(), [this](const xcb_generic_event_t* event) {
            return IsOwnerChange(event) &&
                   reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->owner != window_;
        });
    }

    bool IsOwnerChange(const xcb_generic_event_t* event) const
    {
        return (event->response_type & 0x7F) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection == atoms_.clipboard;
    }

    int WaitMs() const
    {
        std::optional<Clock::time_point> next;
        if (read_.active) next = read_.deadline;
        for (const Transfer& transfer : transfers_) {
            if (!next || transfer.deadline < *next) next = transfer.deadline;
        }
        if (!next) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left + 1, 0, 60000));
    }

    void Handle(const xcb_generic_event_t* event)
    {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == 0) return;  // an error: a window that went away, a refused request
        if (type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
            OnOwnerChange(*reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event));
        } else if (type == XCB_SELECTION_NOTIFY) {
            OnAnswer(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            OnProperty(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
        } else if (type == XCB_SELECTION_REQUEST) {
            Serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        } else if (type == XCB_SELECTION_CLEAR) {
            // It may be about an earlier taking than our latest: the X server
            // knows who owns the clipboard now.
            Reply<xcb_get_selection_owner_reply_t> owner(
                xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
            if (!owner || owner->owner != window_) held_.valid = false;
        }
    }

    // --- Changes ---

    void OnOwnerChange(const xcb_xfixes_selection_notify_event_t& notice)
    {
        if (notice.selection != atoms_.clipboard) return;
        ++change_;
        currentOwner_ = notice.owner;
        currentTime_ = notice.selection_timestamp;
        if (read_.active) Abandon("a newer change came while it was read");
        // What we hold stays ours until the X server says otherwise (a
        // SelectionClear): this notice may be older than our latest taking.
        if (notice.owner == window_) {
            OnOwnChange(notice.selection_timestamp);
        } else if (notice.owner != XCB_WINDOW_NONE) {
            StartRead(std::nullopt);
        }
        StartPendingReload();
    }

    // Our own write-back's notice is ours: nothing to report. Our own Copy's is
    // a change like any other, whose text we know.
    void OnOwnChange(xcb_timestamp_t time)
    {
        const auto set = std::find_if(ownSets_.begin(), ownSets_.end(), [time](const OwnSet& s) { return s.time == time; });
        if (set == ownSets_.end()) return;
        const bool copy = set->copy;
        ownSets_.erase(ownSets_.begin(), set + 1);
        if (!copy) Note("change: a write-back, left alone (our own)");
        if (!copy || !held_.valid) return;
        X11Content content;
        content.change = change_;
        content.hasText = true;
        content.text = held_.text;
        reports_.changed(content);
    }

    void StartRead(std::optional<std::uint64_t> reloadRequest)
    {
        read_ = Read{};
        read_.active = true;
        read_.reloadRequest = reloadRequest;
        read_.owner = currentOwner_;
        read_.time = currentTime_;
        read_.property = atoms_.reads[nextProperty_++ % kReadProperties];
        read_.content.change = change_;
        xcb_delete_property(c_, window_, read_.property);
        Ask(Read::kTargets, atoms_.targets);
    }

    void StartPendingReload()
    {
        if (read_.active || pendingReloads_.empty()) return;
        const std::uint64_t request = pendingReloads_.front();
        pendingReloads_.pop_front();
        ReadCurrentNow(request);
    }

    void Ask(Read::Step step, xcb_atom_t target)
    {
        read_.step = step;
        read_.target = target;
        read_.incr = false;
        read_.pieces.clear();
        read_.deadline = Clock::now() + kAnswerTime;
        xcb_convert_selection(c_, window_, atoms_.clipboard, target, read_.property, read_.time);
        xcb_flush(c_);
    }

    void Abandon(const std::string& why)
    {
        if (read_.reloadRequest) {
            reports_.current(*read_.reloadRequest, std::nullopt);
        } else {
            Note("change dropped: " + why);
        }
        read_.active = false;
    }

    void OnAnswer(const xcb_selection_notify_event_t& answer)
    {
        if (!read_.active || answer.requestor != window_ || answer.selection != atoms_.clipboard ||
            answer.target != read_.target) {
            return;
        }
        if (answer.property == XCB_ATOM_NONE) {
            Refused();
            return;
        }
        if (answer.property != read_.property) return;
        // One more word than the limit tells a larger text apart.
        const std::uint32_t words = static_cast<std::uint32_t>(limit_ / 4 + 2);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, read_.property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
        if (!reply) {
            Refused();
            return;
        }
        if (reply->type == atoms_.incr) {
            // The owner sends it in pieces, each after we delete the last;
            // deleting the property above asked for the first.
            std::uint32_t size = 0;
            if (xcb_get_property_value_length(reply.get()) >= 4) std::memcpy(&size, xcb_get_property_value(reply.get()), 4);
            if (size > limit_ && read_.step == Read::kText) {
                TooLarge();
                return;
            }
            read_.incr = true;
            read_.deadline = Clock::now() + kAnswerTime;
            return;
        }
        if (reply->bytes_after > 0 && read_.step == Read::kText) {
            TooLarge();
            return;
        }
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        Answered(std::string(value, xcb_get_property_value_length(reply.get())), reply->type, reply->format);
    }

    // A piece of an answer in pieces: an empty piece ends it.
    void OnIncrPiece()
    {
        const std::uint32_t words = static_cast<std::uint32_t>(limit_ / 4 + 2);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, read_.property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
        if (!reply) return;
        const int length = xcb_get_property_value_length(reply.get());
        if (length == 0) {
            Answered(read_.pieces, reply->type, 8);
            return;
        }
        read_.pieces.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        read_.deadline = Clock::now() + kAnswerTime;
        if (read_.pieces.size() > limit_ && read_.step == Read::kText) TooLarge();
    }

    void TooLarge()
    {
        read_.content.tooLarge = true;
        read_.content.hasText = false;
        read_.next.clear();
        Next();
    }

    void Answered(const std::string& data, xcb_atom_t type, std::uint8_t format)
    {
        switch (read_.step) {
            case Read::kTargets: {
                std::vector<xcb_atom_t> offered;
                if (format == 32) {
                    offered.resize(data.size() / 4);
                    std::memcpy(offered.data(), data.data(), offered.size() * 4);
                }
                PlanFromTargets(offered);
                break;
            }
            case Read::kText:
                read_.content.hasText = true;
                read_.content.text = type == XCB_ATOM_STRING ? Latin1ToUtf8(data) : data;
                break;
            case Read::kMark:
                read_.content.mark = data;
                break;
            case Read::kHint:
                read_.content.hint = data;
                break;
        }
        Next();
    }

    void Refused()
    {
        // A program that answers no TARGETS may still give text.
        if (read_.step == Read::kTargets) read_.next.push_back({Read::kText, atoms_.utf8});
        Next();
    }

    void PlanFromTargets(const std::vector<xcb_atom_t>& offered)
    {
        const auto offers = [&offered](xcb_atom_t atom) {
            return std::find(offered.begin(), offered.end(), atom) != offered.end();
        };
        for (const xcb_atom_t text : {atoms_.utf8, atoms_.textPlainUtf8, static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
            if (!offers(text)) continue;
            read_.next.push_back({Read::kText, text});
            break;
        }
        if (read_.next.empty()) return;  // no text: nothing more to read
        if (offers(atoms_.mark)) read_.next.push_back({Read::kMark, atoms_.mark});
        if (offers(atoms_.hint)) read_.next.push_back({Read::kHint, atoms_.hint});
    }

    void Next()
    {
        if (!read_.next.empty()) {
            const auto [step, target] = read_.next.front();
            read_.next.pop_front();
            Ask(step, target);
            return;
        }
        Finish();
    }

    // The read is kept only if the owner it was read from still holds the
    // clipboard and no newer change is on its way to us.
    void Finish()
    {
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
        if (!owner || owner->owner != read_.owner || NewerChangeQueued()) {
            Abandon("the clipboard changed again while it was read");
            StartPendingReload();
            return;
        }
        read_.active = false;
        if (read_.reloadRequest) {
            reports_.current(*read_.reloadRequest, read_.content);
        } else {
            reports_.changed(read_.content);
        }
        StartPendingReload();
    }

    bool CheckDeadlines()
    {
        bool acted = false;
        const Clock::time_point now = Clock::now();
        if (read_.active && now >= read_.deadline) {
            Abandon("the clipboard's owner did not answer in time");
            StartPendingReload();
            acted = true;
        }
        const auto stale = std::remove_if(transfers_.begin(), transfers_.end(),
                                          [now](const Transfer& transfer) { return now >= transfer.deadline; });
        if (stale != transfers_.end()) {
            transfers_.erase(stale, transfers_.end());
            acted = true;
        }
        return acted;
    }

    void OnProperty(const xcb_property_notify_event_t& event)
    {
        if (event.window == window_) {
            if (event.atom == atoms_.timeProbe && event.state == XCB_PROPERTY_NEW_VALUE) {
                TakeForCopy(event.time);
            } else if (read_.active && read_.incr && event.atom == read_.property &&
                       event.state == XCB_PROPERTY_NEW_VALUE) {
                OnIncrPiece();
            }
            return;
        }
        if (event.state != XCB_PROPERTY_DELETE) return;
        for (auto transfer = transfers_.begin(); transfer != transfers_.end(); ++transfer) {
            if (transfer->requestor != event.window || transfer->property != event.atom) continue;
            SendPiece(&*transfer);
            if (transfer->offset > transfer->data.size()) {
                const xcb_window_t requestor = transfer->requestor;
                transfers_.erase(transfer);
                StopWatching(requestor);
            }
            return;
        }
    }

    // --- Commands ---

    void Do(Command& command)
    {
        switch (command.kind) {
            case Command::kWriteBack:
                reports_.written(command.request, WriteBackNow(std::move(command)));
                break;
            case Command::kCopy:
                pendingCopies_.push_back({std::move(command.text), std::move(command.mark)});
                // The time to take the clipboard with comes back as a property
                // change of our own window.
                xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, atoms_.timeProbe, XCB_ATOM_STRING, 8, 0,
                                    nullptr);
                xcb_flush(c_);
                break;
            case Command::kReadCurrent:
                if (read_.active) {
                    pendingReloads_.push_back(command.request);
                } else {
                    ReadCurrentNow(command.request);
                }
                break;
            case Command::kStop:
                break;
        }
    }

    void ReadCurrentNow(std::uint64_t request)
    {
        if (currentOwner_ == window_ && held_.valid) {
            X11Content content;
            content.change = change_;
            content.hasText = true;
            content.text = held_.text;
            content.mark = held_.mark;
            reports_.current(request, content);
        } else if (currentOwner_ == XCB_WINDOW_NONE) {
            X11Content content;
            content.change = change_;
            reports_.current(request, content);
        } else {
            StartRead(request);
        }
    }

    bool WriteBackNow(Command command)
    {
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
        if (command.change != change_ || !owner || owner->owner != currentOwner_ || NewerChangeQueued()) return false;
        // With the time of the change that was read: the X server refuses it
        // when someone took the clipboard since.
        const xcb_timestamp_t time = currentTime_;
        xcb_set_selection_owner(c_, window_, atoms_.clipboard, time);
        Reply<xcb_get_selection_owner_reply_t> now(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
        if (!now || now->owner != window_) return false;
        Hold(time, false, std::move(command.text), std::move(command.mark));
        return true;
    }

    void TakeForCopy(xcb_timestamp_t time)
    {
        if (pendingCopies_.empty()) return;
        PendingCopy copy = std::move(pendingCopies_.front());
        pendingCopies_.pop_front();
        xcb_set_selection_owner(c_, window_, atoms_.clipboard, time);
        const bool marked = !copy.mark.empty();
        Hold(time, !marked, std::move(copy.text), std::move(copy.mark));
        xcb_flush(c_);
    }

    void Hold(xcb_timestamp_t time, bool copy, std::string text, std::string mark)
    {
        held_ = Held{true, time, std::move(text), std::move(mark)};
        ownSets_.push_back(OwnSet{time, copy});
        while (ownSets_.size() > kOwnSetsKept) ownSets_.pop_front();
    }

    // --- Serving what we hold ---

    void Serve(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        const bool ours = request.selection == atoms_.clipboard && held_.valid && request.owner == window_ &&
                          (request.time == XCB_CURRENT_TIME || request.time >= held_.time);
        if (!ours || !Give(request.requestor, request.target, property, true)) property = XCB_ATOM_NONE;
        AnswerSelectionRequest(c_, request, property);
    }

    // Puts what target asks for into the requestor's property; false for a
    // target we do not give.
    bool Give(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property, bool multipleAllowed)
    {
        if (target == atoms_.targets) {
            std::vector<xcb_atom_t> targets = {atoms_.targets, atoms_.timestamp, atoms_.multiple, atoms_.utf8,
                                               atoms_.textPlainUtf8, atoms_.text};
            if (!held_.mark.empty()) targets.push_back(atoms_.mark);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(targets.size()), targets.data());
            return true;
        }
        if (target == atoms_.timestamp) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &held_.time);
            return true;
        }
        if (target == atoms_.utf8 || target == atoms_.text || target == atoms_.textPlainUtf8) {
            GiveBytes(requestor, property, target == atoms_.textPlainUtf8 ? target : atoms_.utf8, held_.text);
            return true;
        }
        if (target == atoms_.mark && !held_.mark.empty()) {
            GiveBytes(requestor, property, atoms_.mark, held_.mark);
            return true;
        }
        if (target == atoms_.multiple && multipleAllowed) return GiveMultiple(requestor, property);
        return false;
    }

    // MULTIPLE: the property holds pairs of target and property; a pair we
    // cannot give gets None as its property.
    bool GiveMultiple(xcb_window_t requestor, xcb_atom_t property)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, requestor, property, atoms_.atomPair, 0, 1024), nullptr));
        if (!reply || reply->format != 32) return false;
        std::vector<xcb_atom_t> pairs(xcb_get_property_value_length(reply.get()) / 4);
        std::memcpy(pairs.data(), xcb_get_property_value(reply.get()), pairs.size() * 4);
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            if (!Give(requestor, pairs[i], pairs[i + 1], false)) pairs[i + 1] = XCB_ATOM_NONE;
        }
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, atoms_.atomPair, 32,
                            static_cast<std::uint32_t>(pairs.size()), pairs.data());
        return true;
    }

    void GiveBytes(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const std::string& data)
    {
        if (data.size() <= chunk_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                static_cast<std::uint32_t>(data.size()), data.data());
            return;
        }
        // Too large for one request: in pieces, each after the requestor has
        // deleted the last.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &events);
        const std::uint32_t size = static_cast<std::uint32_t>(data.size());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, atoms_.incr, 32, 1, &size);
        transfers_.push_back(Transfer{requestor, property, type, data, 0, Clock::now() + kTransferTime});
    }

    void SendPiece(Transfer* transfer)
    {
        const std::size_t length = std::min(chunk_, transfer->data.size() - std::min(transfer->offset, transfer->data.size()));
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, transfer->requestor, transfer->property, transfer->type, 8,
                            static_cast<std::uint32_t>(length), transfer->data.data() + transfer->offset);
        // An empty piece ends the transfer: the offset then passes the end.
        transfer->offset += length == 0 ? 1 : length;
        transfer->deadline = Clock::now() + kTransferTime;
        xcb_flush(c_);
    }

    void StopWatching(xcb_window_t requestor)
    {
        const bool more = std::any_of(transfers_.begin(), transfers_.end(),
                                      [requestor](const Transfer& t) { return t.requestor == requestor; });
        if (more) return;
        const std::uint32_t none = 0;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
    }

    xcb_connection_t* c_;
    xcb_window_t window_;
    std::uint8_t xfixesEvent_;  // the first event number of XFixes
    Atoms atoms_;
    Reports reports_;
    std::size_t limit_;
    int wake_;
    std::size_t chunk_ = 0;
    std::thread thread_;

    std::mutex mutex_;
    std::deque<Command> commands_;  // under mutex_

    std::deque<xcb_generic_event_t*> early_;
    std::uint64_t change_ = 0;  // the changes seen so far
    xcb_window_t currentOwner_ = XCB_WINDOW_NONE;
    xcb_timestamp_t currentTime_ = XCB_CURRENT_TIME;  // unknown until the first change
    Read read_;
    unsigned nextProperty_ = 0;
    std::deque<std::uint64_t> pendingReloads_;
    struct PendingCopy {
        std::string text, mark;
    };
    std::deque<PendingCopy> pendingCopies_;
    Held held_;
    std::deque<OwnSet> ownSets_;
    std::vector<Transfer> transfers_;
};
}  // namespace

std::unique_ptr<X11ClipboardWorker> X11ClipboardWorker::Start(Reports reports, std::size_t limit)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    Reply<xcb_xfixes_query_version_reply_t> version(
        xfixes != nullptr && xfixes->present ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)
                                              : nullptr);
    if (!version) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    Atoms atoms = {};
    atoms.clipboard = Intern(c, "CLIPBOARD");
    atoms.targets = Intern(c, "TARGETS");
    atoms.timestamp = Intern(c, "TIMESTAMP");
    atoms.multiple = Intern(c, "MULTIPLE");
    atoms.atomPair = Intern(c, "ATOM_PAIR");
    atoms.incr = Intern(c, "INCR");
    atoms.utf8 = Intern(c, "UTF8_STRING");
    atoms.textPlainUtf8 = Intern(c, "text/plain;charset=utf-8");
    atoms.text = Intern(c, "TEXT");
    atoms.mark = Intern(c, kX11MarkType);
    atoms.hint = Intern(c, kPasswordHintType);
    atoms.timeProbe = Intern(c, "DUREVO_TIME");
    for (int i = 0; i < kReadProperties; ++i) atoms.reads[i] = Intern(c, ("DUREVO_READ_" + std::to_string(i)).c_str());

    xcb_xfixes_select_selection_input(c, window, atoms.clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    return std::make_unique<Worker>(c, window, xfixes->first_event, atoms, std::move(reports), limit);
}

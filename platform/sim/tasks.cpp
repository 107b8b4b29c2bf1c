// Tasks and the baton: each copy of the program runs on a thread of its own,
// but only the holder of the baton runs; the others wait for input or for a
// reply. The script (participant 0) gets the baton back whenever the task
// that holds it waits for input, and then hands it to the next task that has
// something to do, or acts itself once none has.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "core/memory.h"
#include "platform/sim/internal.h"
#include "platform/sim/profile.h"
#include "unicode/byte_display.h"

namespace sim {
namespace {

State* current = nullptr;
thread_local Task* self = nullptr;

// Thrown through a task's frames when the desktop ends while the task still runs.
struct TaskKilled {};

// A task that keeps itself busy forever would hang the script; this many
// hand-overs without the desktop settling is taken for that.
constexpr int kMaxSteps = 2000000;

// The program's allocation hook, watched: chosen requests fail, and every
// block is held by the copy that obtained it until it is freed.
bool AllowAllocation(std::size_t size)
{
    State& s = *current;
    Faults& f = s.faults;
    const unsigned long n = ++s.allocRequests;
    bool refuse = n == f.allocAt || (f.allocFrom && n >= f.allocFrom);
    if (f.allocSize && size == f.allocSize && !refuse) {
        if (f.allocSizeSkip > 0)
            --f.allocSizeSkip;
        else
            refuse = true, f.allocSize = 0;
    }
    if (refuse) Record("MemAlloc(%zu) -> NULL (failure asked for, request %lu)", size, n);
    return !refuse;
}

void Obtained(void* block, std::size_t)
{
    if (self) current->heldBlocks[block] = self->id;
}

void Freed(void* block) { current->heldBlocks.erase(block); }

const MemWatch kWatch{AllowAllocation, Obtained, Freed};

// The copy has ended: what it still holds goes back, as the system takes a
// task's memory back (its last table, its translation buffer).
void TakeBack(Task* t)
{
    State& s = S();
    std::vector<void*> blocks;
    for (auto& [block, owner] : s.heldBlocks)
        if (owner == t->id) blocks.push_back(block);
    for (void* block : blocks) MemFree(block);
    t->blocksTakenBack = blocks.size() + static_cast<std::size_t>(MemTakeBackPools());
}

void TaskMain(Task* t)
{
    State& s = S();
    self = t;
    {
        std::unique_lock<std::mutex> lock(s.mu);
        s.cv.wait(lock, [&] { return s.holder == t->id; });
    }
    t->wait = Wait::Running;
    try {
        if (!s.shuttingDown) {
            std::vector<char> line(t->commandLine.begin(), t->commandLine.end());
            line.push_back('\0');
            HINSTANCE previous = nullptr;
            for (auto& other : s.tasks)
                if (other.get() != t && !other->finished && other->id < t->id) previous = other->instance;
            Record("WinMain(%s, %s, \"%s\", %d)", Name(reinterpret_cast<HWND>(t->instance)).c_str(),
                   previous ? Name(reinterpret_cast<HWND>(previous)).c_str() : "NULL", t->commandLine.c_str(),
                   t->showCommand);
            t->exitCode = s.program.winMain(t->instance, previous, line.data(), t->showCommand);
            Record("WinMain returns %d", t->exitCode);
        }
    } catch (const TaskKilled&) {
        t->killed = true;
    }
    RemoveTaskWindows(t);
    TakeBack(t);
    for (auto& m : t->sent) m->done = true;  // nobody will serve them now
    t->sent.clear();
    t->finished = true;
    t->wait = Wait::Finished;
    bool last = true;
    for (auto& other : s.tasks)
        if (!other->finished) last = false;
    if (last) s.classes.clear();  // the module's classes go with its last copy
    std::lock_guard<std::mutex> lock(s.mu);
    s.holder = 0;
    s.cv.notify_all();
}

}  // namespace

State& S()
{
    if (!current) {
        std::fprintf(stderr, "simulated desktop: a platform call was made with no desktop running\n");
        std::abort();
    }
    return *current;
}

Desktop* Current() { return current ? current->desktop : nullptr; }

Task* CurrentTask() { return self; }
int CurrentId() { return self ? self->id : 0; }

[[noreturn]] void Fail(const std::string& what)
{
    if (self) {
        // A task misused the platform: nothing sensible can follow.
        std::fprintf(stderr, "simulated desktop: copy %d: %s\n", self->id, what.c_str());
        std::abort();
    }
    throw DesktopError(what);
}

void Switch(int to)
{
    State& s = S();
    const int me = CurrentId();
    if (to == me) return;
    {
        std::unique_lock<std::mutex> lock(s.mu);
        s.holder = to;
        s.cv.notify_all();
        s.cv.wait(lock, [&] { return s.holder == me; });
    }
    if (self && (s.shuttingDown || self->killRequested)) throw TaskKilled{};
}

void WaitInput(Task* t)
{
    t->wait = Wait::Input;
    t->wake = false;
    Switch(0);
    t->wait = Wait::Running;
}

void ServeSent(Task* t, Wait whileAway)
{
    while (!t->sent.empty()) {
        std::shared_ptr<Sent> m = t->sent.front();
        t->sent.pop_front();
        t->wait = Wait::Running;
        m->result = Deliver(m->hwnd, m->message, m->wParam, m->lParam);
        m->done = true;
        t->wait = whileAway;
        Switch(m->sender);
        t->wait = Wait::Running;
    }
}

Task* PickRunnable()
{
    State& s = S();
    for (auto& t : s.tasks) {
        if (t->finished) continue;
        if (t->wait == Wait::Input &&
            (t->wake || !t->sent.empty() || ((!t->queue.empty() || t->quit) && TakesPosted(t.get()))))
            return t.get();
        if (t->wait == Wait::Reply && ((t->awaiting && t->awaiting->done) || !t->sent.empty())) return t.get();
    }
    return nullptr;
}

bool TakesPosted(Task* t) { return !S().batch || t->allowance > 0; }

Posted TakePosted(Task* t)
{
    if (S().batch) --t->allowance;
    Posted m = t->queue.front();
    t->queue.pop_front();
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP) {
        const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        if (m.wParam == VK_CONTROL) t->ctrlDown = down;
        if (m.wParam == VK_MENU) t->altDown = down;
        if (m.wParam == VK_SHIFT) t->shiftDown = down;
    }
    return m;
}

void RunUntilIdle()
{
    State& s = S();
    if (self) Fail("the script's Run was called by a task");
    for (;;) {
        while (Task* t = PickRunnable()) {
            if (++s.steps > kMaxSteps) throw DesktopError("the desktop never settles: a task keeps itself busy");
            Switch(t->id);
        }
        // The other programs take their posted messages once the copies wait.
        if (s.batch || s.foreignQueue.empty()) return;
        HandleForeignQueue();
    }
}

LRESULT SendAcross(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto m = std::make_shared<Sent>();
    m->hwnd = w->hwnd;
    m->message = message;
    m->wParam = wParam;
    m->lParam = lParam;
    m->sender = CurrentId();
    w->task->sent.push_back(m);
    Task* t = self;
    if (t) {
        std::shared_ptr<Sent> outer = t->awaiting;
        t->awaiting = m;
        t->wait = Wait::Reply;
        Switch(w->task->id);
        while (!m->done) {
            if (!t->sent.empty()) {
                ServeSent(t, Wait::Reply);
                continue;
            }
            t->wait = Wait::Reply;
            Switch(0);
        }
        t->wait = Wait::Running;
        t->awaiting = outer;
        return m->result;
    }
    // The script sends: while it waits, it goes on handing the baton to
    // whoever can run. A receiver that waits for input itself before it
    // replies (a box of its own) leaves the script's message unanswered: the
    // script goes on and the reply is dropped when it comes.
    Switch(w->task->id);
    while (!m->done) {
        Task* next = PickRunnable();
        if (!next) {
            S().deviations.push_back("a message the script sent was not answered before the copy waited for input");
            return 0;
        }
        Switch(next->id);
    }
    return m->result;
}

std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

Quiet::Quiet() { ++S().quiet; }
Quiet::~Quiet() { --S().quiet; }

void RecordAlways(const std::string& line) { S().log.push_back(Who() + ": " + line); }

void Record(const char* format, ...)
{
    State& s = S();
    if (s.quiet) return;
    va_list args;
    va_start(args, format);
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    s.log.push_back(Who() + ": " + buffer);
}

std::string Who()
{
    std::string acting = ActingName();
    if (!acting.empty()) return acting;
    return self ? "copy" + std::to_string(self->id) : std::string("script");
}

std::string Hex(const std::string& bytes) { return support::HexEscaped(bytes, "\\\""); }

HWND NewHandle()
{
    State& s = S();
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(s.nextHandle++));
}

// The driver: the machine and its copies.

// Every write of a settings file, where it came among the call log's lines.
static void NoteSettingsWrite(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file)
{
    State& s = S();
    s.settingsWrites.push_back(SettingsWrite{s.log.size(), file ? file : "", section ? section : "", key ? key : "",
                                             text ? text : "", !key || !text});
}

Desktop::Desktop(Program program, ResourceSet resources) : state_(std::make_unique<State>())
{
    if (current) throw DesktopError("only one simulated desktop can run at a time");
    current = state_.get();
    state_->desktop = this;
    state_->program = program;
    state_->resources = std::move(resources);
    char folder[] = "/tmp/durevo-desktop-XXXXXX";
    if (!mkdtemp(folder)) throw DesktopError("cannot make the desktop's folder");
    root_ = folder;
    windows_ = root_ + "/WINDOWS";
    std::string mk = windows_;
    if (mkdir(mk.c_str(), 0700) != 0) throw DesktopError("cannot make the Windows directory");
    ProfileSetFolder(windows_.c_str());
    ProfileWatchWrites(&NoteSettingsWrite);
    MemSetWatch(&kWatch);
    try {
        ParseResources();
    } catch (...) {
        MemSetWatch(nullptr);
        ProfileWatchWrites(nullptr);
        ProfileSetFolder(nullptr);
        current = nullptr;
        throw;
    }
}

Desktop::~Desktop()
{
    State& s = *state_;
    s.shuttingDown = true;
    for (auto& t : s.tasks) {
        if (!t->finished) Switch(t->id);  // it unwinds at its wait and hands the baton back
    }
    for (auto& t : s.tasks)
        if (t->thread.joinable()) t->thread.join();
    MemSetWatch(nullptr);
    ProfileWatchWrites(nullptr);
    ProfileSetFolder(nullptr);
    std::error_code ignored;  // a folder left behind in /tmp harms nothing
    std::filesystem::remove_all(root_, ignored);
    current = nullptr;
}

static Task* TaskOf(const State& s, int copy)
{
    if (copy < 1 || copy > static_cast<int>(s.tasks.size())) throw DesktopError("no copy " + std::to_string(copy));
    return s.tasks[static_cast<std::size_t>(copy - 1)].get();
}

int Desktop::Start(int showCommand, const std::string& commandLine)
{
    State& s = *state_;
    if (!s.program.winMain) throw DesktopError("the desktop was given no program");
    auto t = std::make_unique<Task>();
    t->id = static_cast<int>(s.tasks.size()) + 1;
    t->instance = reinterpret_cast<HINSTANCE>(NewHandle());
    t->showCommand = showCommand;
    t->commandLine = commandLine;
    Task* task = t.get();
    s.tasks.push_back(std::move(t));
    task->thread = std::thread(TaskMain, task);
    RunUntilIdle();
    return task->id;
}

void Desktop::Run() { RunUntilIdle(); }

bool Desktop::EndSession()
{
    State& s = *state_;
    // Every top-level window of every copy is asked first; one refusal keeps the session.
    std::vector<HWND> tops;
    for (auto& [id, w] : s.windows)
        if (w->task && !w->destroyed && !w->parent) tops.push_back(w->hwnd);
    for (HWND h : tops)
        if (FindLive(h) && !Deliver(h, WM_QUERYENDSESSION, 0, 0)) {
            for (HWND t : tops) Deliver(t, WM_ENDSESSION, FALSE, 0);
            RunUntilIdle();
            return false;
        }
    for (HWND h : tops) Deliver(h, WM_ENDSESSION, TRUE, 0);
    // Then the copies end where they wait, their windows gone without notices.
    for (auto& t : s.tasks) {
        if (t->finished) continue;
        t->killRequested = true;
        Switch(t->id);
    }
    return true;
}

bool Desktop::EndedWithSession(int copy) const
{
    Task* t = TaskOf(*state_, copy);
    return t->finished && t->killed;
}

bool Desktop::Running(int copy) const { return !TaskOf(*state_, copy)->finished; }
int Desktop::Copies() const { return static_cast<int>(state_->tasks.size()); }
HINSTANCE Desktop::Instance(int copy) const { return TaskOf(*state_, copy)->instance; }

int Desktop::ExitCode(int copy) const
{
    Task* t = TaskOf(*state_, copy);
    if (!t->finished) throw DesktopError("copy " + std::to_string(copy) + " is still running");
    return t->exitCode;
}

HWND Desktop::MainWindow(int copy) const
{
    Task* t = TaskOf(*state_, copy);
    for (auto& [id, w] : state_->windows)
        if (w->task == t && !w->destroyed && !w->parent && w->kind == Kind::Program) return w->hwnd;
    return nullptr;
}

HWND Desktop::Pane(int copy) const
{
    Window* main = Find(MainWindow(copy));
    if (!main) return nullptr;
    for (HWND c : main->children) {
        Window* w = Find(c);
        if (w && !w->destroyed && w->kind == Kind::Edit) return c;
    }
    return nullptr;
}

void Desktop::SetScreen(int width, int height)
{
    state_->screenWidth = width;
    state_->screenHeight = height;
}

Faults& Desktop::Fail() { return state_->faults; }
unsigned long Desktop::AllocationRequests() const { return state_->allocRequests; }
std::size_t Desktop::BlocksTakenBack(int copy) const { return TaskOf(*state_, copy)->blocksTakenBack; }

void Desktop::SetBatch(bool on)
{
    State& s = *state_;
    s.batch = on;
    for (auto& t : s.tasks) t->allowance = 0;
    if (!on) RunUntilIdle();
}

void Desktop::Step(int copy, int messages)
{
    State& s = *state_;
    if (!s.batch) throw DesktopError("step is for the inside of a batch (together ... end)");
    Task* t = TaskOf(s, copy);
    if (t->finished) throw DesktopError("copy " + std::to_string(copy) + " has ended");
    if (static_cast<int>(t->queue.size()) < messages)
        throw DesktopError("copy " + std::to_string(copy) + " has only " + std::to_string(t->queue.size()) +
                           " posted messages waiting");
    t->allowance = messages;
    RunUntilIdle();
    t->allowance = 0;
}
const std::vector<std::string>& Desktop::Log() const { return state_->log; }
void Desktop::ClearLog()
{
    state_->log.clear();
    state_->settingsWrites.clear();  // their places in the log are gone with it
}
const std::vector<SettingsWrite>& Desktop::SettingsWrites() const { return state_->settingsWrites; }
const std::vector<std::string>& Desktop::Deviations() const { return state_->deviations; }

}  // namespace sim

// The paste key through wtype (the virtual-keyboard protocol), and the
// sender for desktops that offer nothing.
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "linux/paste_senders.h"

namespace {
// How long wtype may take, to start up or to send a key.
constexpr int kWtypeTimeoutMs = 2000;

class WaylandPasteSender : public PasteSender {
public:
    WaylandPasteSender() : available_(Probe()) {}
    bool Available() const override { return available_; }

    void Send(PasteKey key, std::function<void(const PasteSent&)> done) override
    {
        // A Wayland client is told nothing of other programs' windows, so the
        // key cannot follow the focused one: without a setting it is Ctrl+V.
        PasteSent sent;
        sent.key = key == PasteKey::kFollowWindow ? PasteKey::kCtrlV : key;
        if (!available_ || sent.key == PasteKey::kNone) {
            sent.key = PasteKey::kNone;
            return done(sent);
        }
        // The compositor loses the first keys of a call that has only just
        // set up its keyboard; a short wait first lets them through.
        QStringList arguments = {"-s", "30"};
        switch (sent.key) {
            case PasteKey::kCtrlV:
                arguments << "-M"
                          << "ctrl"
                          << "-k"
                          << "v"
                          << "-m"
                          << "ctrl";
                break;
            case PasteKey::kShiftInsert:
                arguments << "-M"
                          << "shift"
                          << "-k"
                          << "Insert"
                          << "-m"
                          << "shift";
                break;
            case PasteKey::kCtrlShiftV:
                arguments << "-M"
                          << "ctrl"
                          << "-M"
                          << "shift"
                          << "-k"
                          << "v"
                          << "-m"
                          << "shift"
                          << "-m"
                          << "ctrl";
                break;
            case PasteKey::kCtrlAltV:
                arguments << "-M"
                          << "ctrl"
                          << "-M"
                          << "alt"
                          << "-k"
                          << "v"
                          << "-m"
                          << "alt"
                          << "-m"
                          << "ctrl";
                break;
            case PasteKey::kNone:
            case PasteKey::kFollowWindow:
                break;
        }
        // done comes once wtype has ended: its keys have then reached the
        // compositor, which gives them to the surface focused at the time.
        auto* process = new QProcess;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, done, sent](int code, QProcess::ExitStatus status) {
                             PasteSent result = sent;
                             if (status != QProcess::NormalExit || code != 0) result.key = PasteKey::kNone;
                             done(result);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            done(PasteSent{});
            process->deleteLater();
        });
        process->start("wtype", arguments);
        // A compositor that never answers would keep the raise waiting.
        QTimer::singleShot(kWtypeTimeoutMs, process, [process] { process->kill(); });
    }

private:
    // wtype connects and sets up its virtual keyboard even when it has
    // nothing to type, and fails where the compositor does not offer one.
    static bool Probe()
    {
        if (QStandardPaths::findExecutable("wtype").isEmpty()) return false;
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start("wtype", {"-s", "1"});
        if (!process.waitForFinished(kWtypeTimeoutMs)) {
            process.kill();
            process.waitForFinished(kWtypeTimeoutMs);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    bool available_;
};
}  // namespace

std::unique_ptr<PasteSender> MakeWaylandPasteSender() { return std::make_unique<WaylandPasteSender>(); }

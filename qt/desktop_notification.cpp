// The desktop's notifications over QtDBus.
#include "qt/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "qt/verbose_log.h"

namespace {
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
// The program's name as the server shows it, and its desktop file's name.
const char* const kAppName = "durevo-qt";
// How long a notification stays, as the tray's balloon does.
constexpr int kExpireMs = 3000;
// How long a server has to answer (one the bus starts on the first call
// included) before the note goes to the window instead.
constexpr int kAnswerMs = 5000;

QDBusMessage Call(const char* method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }
}  // namespace

DesktopNotification* DesktopNotification::Make(const QString& summary, const QString& iconName, QObject* parent)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        VerboseLog("desktop notifications: no session bus");
        return nullptr;
    }
    return new DesktopNotification(summary, iconName, parent);
}

DesktopNotification::DesktopNotification(const QString& summary, const QString& iconName, QObject* parent)
    : QObject(parent), summary_(summary), iconName_(iconName)
{
}

void DesktopNotification::Show(const QString& note)
{
    if (sending_) {
        queued_ = true;
        waiting_ = note;
        return;
    }
    sending_ = true;
    Send(note);
}

// A server that supports markup reads "&" and "<" in the body as markup: the
// first note asks which kind this one is, and learns so whether one answers.
void DesktopNotification::Send(const QString& note)
{
    if (asked_) {
        SendNotify(note);
        return;
    }
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call("GetCapabilities"), kAnswerMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, note](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answered;
        if (reply.isError()) {
            Finished(note, reply.error().message());
            return;
        }
        asked_ = true;
        markup_ = reply.value().contains("body-markup");
        SendNotify(note);
    });
}

void DesktopNotification::SendNotify(const QString& note)
{
    QDBusMessage message = Call("Notify");
    QVariantMap hints;
    hints.insert("desktop-entry", QString(kAppName));
    message << QString(kAppName) << id_ << iconName_ << summary_ << (markup_ ? note.toHtmlEscaped() : note)
            << QStringList() << hints << kExpireMs;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kAnswerMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, note](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError()) {
            // The server went away: the next one is asked again, and its
            // notifications are its own.
            asked_ = false;
            id_ = 0;
            Finished(note, reply.error().message());
            return;
        }
        id_ = reply.value();
        Finished(note, QString());
    });
}

void DesktopNotification::Finished(const QString& note, const QString& why)
{
    if (why.isEmpty()) {
        emit shown(note, id_);
    } else {
        emit failed(note, why);
    }
    if (!queued_) {
        sending_ = false;
        return;
    }
    queued_ = false;
    Send(waiting_);
}

// A desktop's back end of the portal's global shortcuts
// (org.freedesktop.impl.portal.GlobalShortcuts), for the end-to-end tests of
// durevo-qt: the real portal (xdg-desktop-portal) is pointed at it, checks
// what durevo-qt sends and passes it on here.
//   portal_backend NAME RECORD MODE
// owns NAME on the session bus and appends to RECORD what it is asked:
//   "session APP_ID", "bind ID description=TEXT preferred_trigger=TRIGGER",
//   "closed", "pressed ID"
// MODE is how the desktop's user answers the bind:
//   bind            binds it with the trigger asked for, named as a desktop
//                   names it ("CTRL+ALT+p" is "Ctrl+Alt+P")
//   bind-as TEXT    binds it with the trigger TEXT, as if the user had
//                   chosen another in the desktop's dialog
//   cancel          the user cancels the dialog
//   refuse          the desktop refuses (an error other than a cancel)
//   drop            answers without the shortcut
// The test presses the key with the method org.durevo.TestPortal.Press(s ID)
// on /org/freedesktop/portal/desktop: the back end sends Activated for the
// last session bound. org.durevo.TestPortal.Rebind(s TEXT) gives the
// shortcut "pause" the trigger TEXT, as the desktop's shortcut settings do
// (ShortcutsChanged).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QVariantMap>
#include <cstdio>

#include "linux/portal_shortcut.h"

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kImpl = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");

// A trigger of the shortcuts' form as a desktop shows it to its user.
QString Described(const QString& trigger)
{
    QStringList parts = trigger.split('+');
    for (QString& part : parts) {
        if (part == "CTRL")
            part = "Ctrl";
        else if (part == "ALT")
            part = "Alt";
        else if (part == "SHIFT")
            part = "Shift";
        else if (part == "LOGO")
            part = "Meta";
        else if (!part.isEmpty())
            part[0] = part[0].toUpper();
    }
    return parts.join('+');
}

class Backend final : public QDBusVirtualObject {
public:
    Backend(QDBusConnection bus, const QString& record, const QString& mode, const QString& givenTrigger)
        : bus_(bus), record_(record), mode_(mode), givenTrigger_(givenTrigger)
    {
    }

    QString introspect(const QString& /*path*/) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.interface() == "org.freedesktop.DBus.Properties") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
            return true;
        }
        if (message.interface() == "org.freedesktop.impl.portal.Session" && member == "Close") {
            Record("closed");
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == "org.durevo.TestPortal" && member == "Press" && args.size() == 1) {
            const QString id = args.at(0).toString();
            Record("pressed " + id);
            QDBusMessage activated = QDBusMessage::createSignal(kPath, kImpl, "Activated");
            activated << QVariant::fromValue(QDBusObjectPath(session_)) << id
                      << static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch() * 1000) << QVariantMap();
            connection.send(activated);
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == "org.durevo.TestPortal" && member == "Rebind" && args.size() == 1) {
            Record("rebound " + args.at(0).toString());
            const QList<PortalShortcut> changed{{"pause", {{"trigger_description", args.at(0).toString()}}}};
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kImpl, "ShortcutsChanged");
            signal << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(changed);
            connection.send(signal);
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != kImpl) return false;
        if (member == "CreateSession" && args.size() == 4) {
            session_ = args.at(1).value<QDBusObjectPath>().path();
            Record("session " + args.at(2).toString());
            connection.send(message.createReply({0u, QVariantMap{{"session_id", session_}}}));
            return true;
        }
        if (member == "BindShortcuts" && args.size() == 5) {
            const auto asked = qdbus_cast<QList<PortalShortcut>>(args.at(2).value<QDBusArgument>());
            QList<PortalShortcut> bound;
            for (const PortalShortcut& shortcut : asked) {
                const QString trigger = shortcut.properties.value("preferred_trigger").toString();
                Record("bind " + shortcut.id + " description=" + shortcut.properties.value("description").toString() +
                       " preferred_trigger=" + trigger);
                bound.append({shortcut.id,
                              {{"description", shortcut.properties.value("description")},
                               {"trigger_description", mode_ == "bind-as" ? givenTrigger_ : Described(trigger)}}});
            }
            uint code = 0;
            if (mode_ == "cancel") code = 1;
            if (mode_ == "refuse") code = 2;
            if (mode_ == "drop") bound.clear();
            QVariantMap results;
            if (code == 0) results.insert("shortcuts", QVariant::fromValue(bound));
            connection.send(message.createReply({code, results}));
            return true;
        }
        return false;
    }

private:
    void Record(const QString& line)
    {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write((line + "\n").toUtf8());
    }

    QDBusConnection bus_;
    QString record_;
    QString mode_;
    QString givenTrigger_;
    QString session_;
};
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.size() > 3 ? args.at(3) : QString();
    if (args.size() < 4 || (mode == "bind-as") != (args.size() == 5) ||
        !QStringList{"bind", "bind-as", "cancel", "refuse", "drop"}.contains(mode)) {
        std::fputs("usage: portal_backend NAME RECORD bind|bind-as TRIGGER|cancel|refuse|drop\n", stderr);
        return 2;
    }
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Backend backend(bus, args.at(2), mode, args.size() == 5 ? args.at(4) : QString());
    if (!bus.registerVirtualObject(kPath, &backend, QDBusConnection::SubPath) || !bus.registerService(args.at(1))) {
        std::fprintf(stderr, "portal_backend: cannot own %s on the session bus\n", qPrintable(args.at(1)));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

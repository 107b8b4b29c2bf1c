// The portal's global shortcuts over the session bus, each step answered
// through a Request object's Response signal: is the interface there (its
// version), CreateSession, then BindShortcuts with the one shortcut, after
// which the portal's Activated signal is the key's press.
//
// Each Response is subscribed to before its call is made, on the path the
// portal documents for the call's handle_token, so that an answer that comes
// at once is not missed.
#include "linux/global_shortcut_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>
#include <QVariantMap>
#include <functional>

#include "linux/keysyms.h"
#include "linux/portal_shortcut.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// The one shortcut this program binds.
const QString kPauseId = QStringLiteral("pause");

// The portal's shortcuts, from a message argument or a results entry; empty
// where it holds something else.
QList<PortalShortcut> Shortcuts(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>()) return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})")) return {};
    return qdbus_cast<QList<PortalShortcut>>(argument);
}

// An object path given as one or, as some portals give it, as a string.
QString PathOf(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

class PortalGlobalShortcut final : public GlobalShortcut {
    Q_OBJECT
public:
    explicit PortalGlobalShortcut(const QDBusConnection& bus) : bus_(bus)
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        // The unique name, without its ':' and with '_' for each '.', is
        // where the portal puts this connection's requests and sessions.
        sender_ = bus_.baseService().mid(1).replace('.', '_');
        bus_.connect(kService, kPath, kInterface, "Activated", this, SLOT(OnActivated(QDBusMessage)));
        bus_.connect(kService, kPath, kInterface, "ShortcutsChanged", this, SLOT(OnShortcutsChanged(QDBusMessage)));
    }
    ~PortalGlobalShortcut() override { Release(); }

    ShortcutTake Take(const Shortcut& keys, const QString& purpose, QString* /*why*/) override
    {
        // A session binds its shortcuts once: another key is a new session.
        Release();
        trigger_ = QString::fromStdString(PortalTrigger(keys));
        purpose_ = purpose;
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
        get << kInterface << QStringLiteral("version");
        Call(get, [this](const QDBusMessage& reply) {
            // No portal, or one without the interface.
            if (reply.type() == QDBusMessage::ErrorMessage) {
                emit answered(ShortcutTake::kUnavailable, {});
                return;
            }
            CreateSession();
        });
        return ShortcutTake::kAsked;
    }

private slots:
    void OnResponse(const QDBusMessage& message)
    {
        if (message.path() != request_ || message.arguments().size() < 2) return;
        StopWaiting();
        const uint code = message.arguments().at(0).toUInt();
        const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().at(1));
        const auto then = std::move(then_);
        then_ = nullptr;
        if (then) then(code, results);
    }

    void OnActivated(const QDBusMessage& message)
    {
        const QVariantList args = message.arguments();
        if (bound_ && args.size() >= 2 && PathOf(args.at(0)) == session_ && args.at(1).toString() == kPauseId)
            emit pressed();
    }

    void OnShortcutsChanged(const QDBusMessage& message)
    {
        const QVariantList args = message.arguments();
        if (!bound_ || args.size() < 2 || PathOf(args.at(0)) != session_) return;
        for (const PortalShortcut& shortcut : Shortcuts(args.at(1))) {
            if (shortcut.id == kPauseId)
                emit answered(ShortcutTake::kTaken, shortcut.properties.value("trigger_description").toString());
        }
    }

private:
    using Answer = std::function<void(uint code, const QVariantMap& results)>;

    void CreateSession()
    {
        const QString token = NextToken();
        QVariantMap options{{"handle_token", token}, {"session_handle_token", NextToken()}};
        QDBusMessage create = QDBusMessage::createMethodCall(kService, kPath, kInterface, "CreateSession");
        create << options;
        Ask(create, token, [this](uint code, const QVariantMap& results) {
            if (code != 0) {
                Refuse(code == 1 ? "the desktop's user declined it" : "the desktop refused a shortcut session");
                return;
            }
            session_ = PathOf(results.value("session_handle"));
            if (session_.isEmpty()) {
                Refuse("the desktop portal gave no session");
                return;
            }
            Bind();
        });
    }

    void Bind()
    {
        const QString token = NextToken();
        const QList<PortalShortcut> shortcuts{{kPauseId, {{"description", purpose_}, {"preferred_trigger", trigger_}}}};
        QDBusMessage bind = QDBusMessage::createMethodCall(kService, kPath, kInterface, "BindShortcuts");
        bind << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts) << QString()
             << QVariantMap{{"handle_token", token}};
        Ask(bind, token, [this](uint code, const QVariantMap& results) {
            if (code == 1) {
                Refuse("cancelled in the desktop's dialog");
                return;
            }
            if (code != 0) {
                Refuse("the desktop refused it");
                return;
            }
            for (const PortalShortcut& shortcut : Shortcuts(results.value("shortcuts"))) {
                if (shortcut.id != kPauseId) continue;
                bound_ = true;
                emit answered(ShortcutTake::kTaken, shortcut.properties.value("trigger_description").toString());
                return;
            }
            Refuse("the desktop did not bind it");
        });
    }

    // Makes the call, then hands its Response to then.
    void Ask(QDBusMessage call, const QString& token, Answer then)
    {
        request_ = kPath + "/request/" + sender_ + "/" + token;
        then_ = std::move(then);
        bus_.connect(kService, request_, kRequest, "Response", this, SLOT(OnResponse(QDBusMessage)));
        Call(call, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ErrorMessage) {
                StopWaiting();
                then_ = nullptr;
                Refuse("the desktop portal failed: " + reply.errorMessage());
                return;
            }
            // A portal older than handle_token answers on a path of its own.
            const QString handle = reply.arguments().isEmpty() ? QString() : PathOf(reply.arguments().at(0));
            if (!handle.isEmpty() && handle != request_) {
                StopWaiting();
                request_ = handle;
                bus_.connect(kService, request_, kRequest, "Response", this, SLOT(OnResponse(QDBusMessage)));
            }
        });
    }

    // Sends the call and hands its reply to then, unless another Take has
    // come since.
    void Call(const QDBusMessage& call, std::function<void(const QDBusMessage&)> then)
    {
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        const int attempt = attempt_;
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, attempt, then = std::move(then)](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    if (attempt == attempt_) then(done->reply());
                });
    }

    void Refuse(const QString& why)
    {
        CloseSession();
        emit answered(ShortcutTake::kRefused, why);
    }

    void StopWaiting()
    {
        if (request_.isEmpty()) return;
        bus_.disconnect(kService, request_, kRequest, "Response", this, SLOT(OnResponse(QDBusMessage)));
        request_.clear();
    }

    void CloseSession()
    {
        bound_ = false;
        if (session_.isEmpty()) return;
        bus_.asyncCall(QDBusMessage::createMethodCall(kService, session_, kSession, "Close"));
        session_.clear();
    }

    // Forgets whatever was asked: its answers, if they come, are ignored.
    void Release()
    {
        ++attempt_;
        StopWaiting();
        then_ = nullptr;
        CloseSession();
    }

    QString NextToken() { return QStringLiteral("durevo%1").arg(++tokens_); }

    QDBusConnection bus_;
    QString sender_;
    QString trigger_;
    QString purpose_;
    int attempt_ = 0;
    int tokens_ = 0;
    QString request_;  // the Request whose Response is awaited; empty for none
    Answer then_;
    QString session_;     // the session's handle; empty for none
    bool bound_ = false;  // the session's shortcut is bound
};

}  // namespace

std::string PortalTrigger(const Shortcut& keys)
{
    std::string trigger;
    for (const auto& [modifier, name] : {std::pair{kShortcutCtrl, "CTRL"}, std::pair{kShortcutAlt, "ALT"},
                                         std::pair{kShortcutShift, "SHIFT"}, std::pair{kShortcutSuper, "LOGO"}}) {
        if ((keys.modifiers & modifier) != 0) trigger += std::string(name) + "+";
    }
    return trigger + KeysymOf(keys.key).name;
}

std::unique_ptr<GlobalShortcut> MakePortalGlobalShortcut()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_unique<PortalGlobalShortcut>(bus);
}

#include "global_shortcut_portal.moc"

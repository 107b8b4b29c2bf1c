// The desktop's own notifications (org.freedesktop.Notifications on the
// session bus), for the short notes a tray icon's balloon carries where the
// desktop has no tray: sway with mako, an X11 desktop with dunst. The program
// shows one notification at a time: each note replaces the one before, so a
// pause and a resume in quick succession leave one notification, not two.
#pragma once

#include <QObject>
#include <QString>

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    // nullptr where there is no session bus. Whether a notification server
    // answers is known only once one is asked (a server may be started by
    // the bus on the first call, or come and go).
    static DesktopNotification* Make(const QString& summary, const QString& iconName, QObject* parent);

    // Sends the note. Then shown() once the server has taken it, or failed()
    // where no server answers. A note sent while the one before is still on
    // its way waits for its answer, and replaces it; a newer note replaces a
    // waiting one.
    void Show(const QString& note);

signals:
    void shown(const QString& note, uint id);
    void failed(const QString& note, const QString& why);

private:
    DesktopNotification(const QString& summary, const QString& iconName, QObject* parent);
    void Send(const QString& note);
    void SendNotify(const QString& note);
    void Finished(const QString& note, const QString& why);

    QString summary_, iconName_;
    uint id_ = 0;           // the server's id of the last notification shown, to replace it
    bool sending_ = false;  // a note is on its way
    bool queued_ = false;   // and another waits for its answer
    QString waiting_;       // the note that waits
    bool asked_ = false;    // the server has said whether it reads markup
    bool markup_ = false;   // the body is read as markup
};

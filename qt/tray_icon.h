// The icon in the desktop's tray (StatusNotifierItem or XEmbed, whichever the
// desktop offers, through QSystemTrayIcon): its menu holds the window's own
// commands, a click shows the window, and the icon dims while the program is
// paused. Where the desktop has no tray there is none, and nothing else
// changes.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // nullptr where the desktop has no tray.
    static TrayIcon* Make(QMenu* menu, const QIcon& icon, QObject* parent);

    // The icon as the state is (dimmed while paused), and the tooltip.
    void Show(bool paused, const QString& tooltip);
    // A small notification beside the icon.
    void Notify(const QString& title, const QString& text);

signals:
    // The icon was clicked.
    void clicked();

private:
    TrayIcon(QMenu* menu, const QIcon& icon, QObject* parent);

    QSystemTrayIcon* tray_;
    QIcon active_, dimmed_;
};

// The tray icon over QSystemTrayIcon.
#include "qt/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "qt/verbose_log.h"

namespace {
// How long a notification stays.
constexpr int kNotifyMs = 3000;
}  // namespace

TrayIcon* TrayIcon::Make(QMenu* menu, const QIcon& icon, QObject* parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        VerboseLog("tray: none on this desktop");
        return nullptr;
    }
    return new TrayIcon(menu, icon, parent);
}

TrayIcon::TrayIcon(QMenu* menu, const QIcon& icon, QObject* parent)
    : QObject(parent), tray_(new QSystemTrayIcon(this)), active_(icon)
{
    // The disabled form of the icon is Qt's greyed one, as a dimmed control
    // looks on the same desktop.
    for (const QSize& size : icon.availableSizes()) dimmed_.addPixmap(icon.pixmap(size, QIcon::Disabled));
    if (dimmed_.isNull()) dimmed_ = QIcon(icon.pixmap(32, QIcon::Disabled));
    tray_->setContextMenu(menu);
    tray_->setIcon(active_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit clicked();
    });
    tray_->show();
    VerboseLog("tray: shown");
}

void TrayIcon::Show(bool paused, const QString& tooltip)
{
    tray_->setIcon(paused ? dimmed_ : active_);
    tray_->setToolTip(tooltip);
    VerboseLog(QString("tray: %1 icon, tooltip \"%2\"").arg(paused ? "dimmed" : "active", tooltip));
}

void TrayIcon::Notify(const QString& title, const QString& text)
{
    tray_->showMessage(title, text, QSystemTrayIcon::Information, kNotifyMs);
}

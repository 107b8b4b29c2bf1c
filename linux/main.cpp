// durevo-qt: the clipboard translator on a Linux desktop, X11 or Wayland:
// the Qt program (qt/) with this desktop's ways to the clipboard, its paste
// senders and its paths.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstring>

#include "durevo_version.h"
#include "icon_png.h"
#include "linux/autostart.h"
#include "linux/clipboard_wayland.h"
#include "linux/clipboard_x11.h"
#include "linux/global_shortcut_portal.h"
#include "linux/global_shortcut_x11.h"
#include "linux/paste_senders.h"
#include "linux/xdg_paths.h"
#include "qt/clipboard_qt.h"
#include "qt/main_window.h"
#include "qt/verbose_log.h"

namespace {
constexpr char kUsage[] =
    "Usage: durevo-qt [--verbose]\n"
    "Translates every text copied to the clipboard with the chosen dictionary.\n"
    "  --minimized  start in the tray (minimized where the desktop has none), as at login\n"
    "  --verbose  tell each clipboard change and what became of it on standard error\n"
    "  --version  print the version\n";
}  // namespace

int main(int argc, char** argv)
{
    bool verbose = false;
    bool minimized = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--minimized") == 0) {
            minimized = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("durevo-qt %s\n", DUREVO_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "durevo-qt: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    SetVerboseLog(verbose);
    QApplication app(argc, argv);
    QApplication::setApplicationName("durevo-qt");
    QApplication::setDesktopFileName("durevo-qt");
    // The program ends when its main window closes (it says so), not when
    // its last visible window does: in the tray that may be a box.
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap icon;
    icon.loadFromData(kIconPng, sizeof kIconPng, "PNG");
    QApplication::setWindowIcon(icon);

    const QString platform = QGuiApplication::platformName();
    const bool x11 = platform == "xcb";
    const bool wayland = platform.startsWith("wayland");
    std::unique_ptr<ClipboardBackend> clipboard;
    WaylandClipboardBackend* watcher = nullptr;
    if (wayland && WaylandClipboardBackend::Usable()) {
        auto backend = std::make_unique<WaylandClipboardBackend>(nullptr);
        watcher = backend.get();
        clipboard = std::move(backend);
    } else if (x11) {
        clipboard = X11ClipboardBackend::Make(nullptr);
    }
    // Anywhere else Qt sees the clipboard only while our window has the
    // focus, and the window says so.
    if (!clipboard) clipboard = std::make_unique<QtClipboardBackend>(nullptr);
    std::unique_ptr<PasteSender> paste = x11       ? MakeX11PasteSender()
                                         : wayland ? MakeWaylandPasteSender()
                                                   : MakeNoPasteSender();

    WindowPlaces places;
    places.settingsPath = SettingsPath();
    // The help is the user's guide, installed with the program.
    places.helpPage = QStringLiteral(DUREVO_QT_GUIDE);
    places.knowsPosition = !wayland;
    places.startHidden = minimized;
    places.setStartAtLogin = [](bool on) {
        return SetAutostart(AutostartPath(), QCoreApplication::applicationFilePath().toStdString(), on);
    };
    // Wayland gives no client a key grab: there the desktop portal's global
    // shortcuts, where the compositor offers them (docs/linux.md).
    if (x11) {
        places.shortcut = MakeX11GlobalShortcut();
    } else if (wayland) {
        places.shortcut = MakePortalGlobalShortcut();
    }
    MainWindow window(std::move(clipboard), std::move(paste), std::move(places));
    if (watcher != nullptr) {
        // A compositor without data-control refuses the watcher at once.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            watcher, &WaylandClipboardBackend::failed, &window,
            [&window, connection] {
                QObject::disconnect(*connection);
                window.ReplaceClipboard(std::make_unique<QtClipboardBackend>(nullptr));
            },
            Qt::QueuedConnection);
    }
    window.Start();
    return QApplication::exec();
}

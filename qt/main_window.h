// The main window: the result pane, the notice bar, the menus of the Windows
// program and their commands. What each clipboard change does is the
// watcher's (clipboard_watcher.h); the window shows it.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/clipboard_backend.h"
#include "qt/clipboard_watcher.h"
#include "qt/global_shortcut.h"
#include "qt/paste_key.h"
#include "qt/settings_store.h"

class DesktopNotification;
class DictionaryWatch;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QTimer;
class TrayIcon;

// What the platform tells the window: where its files are, and what the
// desktop lets it know.
struct WindowPlaces {
    std::string settingsPath;   // the settings file
    QString helpPage;           // the program's help, opened by the help commands
    bool knowsPosition = true;  // the window knows where it stands (not so on Wayland)
    // Writes (on) or removes the entry that starts the program at login;
    // the problem ("PATH: REASON"), or the empty string.
    std::function<std::string(bool on)> setStartAtLogin;
    // The key that pauses and resumes from anywhere; null where the desktop
    // offers none.
    std::unique_ptr<GlobalShortcut> shortcut;
    // Start in the tray, or minimized where there is none (at login).
    bool startHidden = false;
};

class MainWindow : public QMainWindow, private WatcherView {
    Q_OBJECT
public:
    MainWindow(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste, WindowPlaces places);
    ~MainWindow() override;

    // Reads the settings, joins the clipboard, loads the remembered
    // dictionary (its message boxes come before the window) and shows the window.
    void Start();

    // Switches to another way of reaching the clipboard (the Wayland watcher
    // failed): changes are then seen only while the window has the focus.
    void ReplaceClipboard(std::unique_ptr<ClipboardBackend> clipboard);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildOwnCommands(const QList<QMenu*>& popups);
    void BuildTray();
    QAction* AddCommand(QMenu* menu, int id, const QString& text);
    void OnCommand(int id);
    void ChooseDictionary();
    // Makes files (at least one) the dictionaries, and loads them.
    void UseDictionaries(const QStringList& files);
    // Loads the dictionaries; a reload (on a change of a file, or on demand)
    // keeps the pairs in use when it fails and says why without a modal box.
    void Load(bool reload = false);
    void ShowReloadMessages(const QString& text, bool error);
    void EditDictionaries();
    QStringList DictionaryFiles() const;
    void SetPaused(bool paused, bool notify);
    void MakeNotifier();
    void Note(const QString& note, bool orInBar);
    void SetStartAtLogin(bool on);
    void TakeShortcut();
    void SayShortcut(ShortcutTake took, const QString& text);
    void ShowState();
    void ShowWindow();
    void Exit();
    void Toggle(OptionId which);
    void ShowChecks();
    void ShowAbout();
    void ShowHelp(int id);
    void ShowNotice(const QString& text);
    void ShowDictionaryHint();
    void FitFrame();
    void SaveSettings(const std::optional<Placement>& placement);

    // What the watcher shows.
    void ShowText(const QString& text) override;
    void Raise() override;
    void ChangeCame() override;
    void TellTooLarge() override;
    void TellLimited() override;

    WindowPlaces places_;
    ClipboardWatcher watcher_;
    QPlainTextEdit* pane_ = nullptr;
    QLabel* notice_ = nullptr;
    QMap<int, QAction*> commands_;
    QTimer* frameTimer_ = nullptr;
    int frameChecks_ = 0;
    bool limited_ = false;     // changes are seen only with the focus
    bool noticeTold_ = false;  // the notice bar tells of the last change

    StoredSettings settings_;

    QAction* pause_ = nullptr;
    QAction* reload_ = nullptr;
    QAction* dictionaries_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* keepInTray_ = nullptr;
    QAction* startAtLogin_ = nullptr;
    QAction* showWindow_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    TrayIcon* tray_ = nullptr;
    DesktopNotification* notifier_ = nullptr;  // where there is no tray and a session bus
    QString barNote_;                          // the note the notice bar shows if no notification server answers
    DictionaryWatch* dictWatch_ = nullptr;
    QMessageBox* reloadBox_ = nullptr;     // the one box of a reload's messages, while open
    QString loadedCaption_;                // the caption of the last completed load; empty before one
    std::vector<std::string> filesInUse_;  // the files of the last completed load
    bool exiting_ = false;                 // Exit chosen: the window closes even with a tray
    Shortcut shortcutKeys_;                // the pause key asked of the desktop
};

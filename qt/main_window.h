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

#include "qt/clipboard_backend.h"
#include "qt/clipboard_watcher.h"
#include "qt/paste_key.h"
#include "qt/settings_store.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;

// What the platform tells the window: where its files are, and what the
// desktop lets it know.
struct WindowPlaces {
    std::string settingsPath;   // the settings file
    QString helpPage;           // the program's help, opened by the help commands
    bool knowsPosition = true;  // the window knows where it stands (not so on Wayland)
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
    QAction* AddCommand(QMenu* menu, int id, const QString& text);
    void OnCommand(int id);
    void ChooseDictionary();
    void Load();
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
};

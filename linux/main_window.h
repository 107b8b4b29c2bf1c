// The main window: the result pane, the menus of the Windows program and the
// handling of every clipboard change.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>

#include "linux/clip_rules.h"
#include "linux/clipboard_backend.h"
#include "linux/paste_key.h"
#include "linux/settings_store.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // verbose: each change and what became of it is told on standard error.
    MainWindow(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste, bool wayland,
               bool verbose);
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
    void CopyFromPane();
    void Toggle(OptionId which);
    void ShowChecks();
    void ShowAbout();
    void ShowHelp(int id);

    void ConnectClipboard();
    void OnChange(const ClipContent& content);
    void Translate(const ClipContent& content, const ChangeDecision& decision);
    void Raise();
    void Paste(bool raised);
    bool HasKeyboardFocus();
    void ShowLimited();
    void ShowNotice(const QString& text);
    void HideNotice();
    void FitFrame();
    void Log(const QString& line) const;
    void SaveSettings(const std::optional<Placement>& placement);

    std::unique_ptr<ClipboardBackend> clipboard_;
    std::unique_ptr<PasteSender> paste_;
    bool wayland_;
    bool verbose_;
    QPlainTextEdit* pane_ = nullptr;
    QLabel* notice_ = nullptr;
    QMap<int, QAction*> commands_;
    QTimer* frameTimer_ = nullptr;
    int frameChecks_ = 0;
    int activationChecks_ = 0;
    bool limited_ = false;     // changes are seen only with the focus
    bool noticeTold_ = false;  // the notice bar tells of the last change

    StoredSettings settings_;
    WatchState watch_;
    std::uint64_t writeBacks_ = 0;
};

// The main window: pane, notice bar, menus and commands.
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "durevo_version.h"
#include "qt/desktop_notification.h"
#include "qt/dictionaries_dialog.h"
#include "qt/dictionary.h"
#include "qt/dictionary_watch.h"
#include "qt/english_texts.h"
#include "qt/tray_icon.h"
#include "qt/verbose_log.h"
#include "qt_texts.h"
#include "unicode/dict_list.h"

namespace {
// How long the window waits for the window manager to tell it its frame, so
// that the remembered outer size can be given back exactly.
constexpr int kFrameCheckMs = 50;
constexpr int kFrameChecks = 20;

bool Japanese() { return QLocale::system().language() == QLocale::Japanese; }

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A text of the program's own in the desktop's language.
QString Own(const char* ja, const char* en) { return Utf8(Japanese() ? ja : en); }

// The file types of the open dialogs, as the Windows program's chooser lists
// them on a Japanese desktop.
QString ChooserFilter()
{
    if (!Japanese()) return Utf8(kChooserFilterEn);
    QStringList filters;
    for (const auto& [label, pattern] : kChooserFilterJa) {
        // "*.*" would want a dot in the name on Linux; every file is meant.
        const QString linuxPattern = QString(pattern) == "*.*" ? QString("*") : QString(pattern);
        filters << Utf8(label) + " (" + linuxPattern + ")";
    }
    return filters.join(";;");
}
}  // namespace

MainWindow::MainWindow(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste,
                       WindowPlaces places)
    : places_(std::move(places)), watcher_(std::move(clipboard), std::move(paste), this)
{
    setWindowTitle(Utf8(kQtTitle));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    notice_ = new QLabel(central);
    notice_->setWordWrap(true);
    notice_->setMargin(6);
    notice_->setStyleSheet("background: #fff3c0; color: black;");
    notice_->hide();
    pane_ = new QPlainTextEdit(central);
    pane_->setObjectName("result");
    pane_->setReadOnly(true);
    pane_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(notice_);
    layout->addWidget(pane_);
    setCentralWidget(central);
    BuildMenus();
    dictWatch_ = new DictionaryWatch(this);
    connect(dictWatch_, &DictionaryWatch::settled, this, [this] {
        VerboseLog("dictionary changed on disk: reloading");
        Load(true);
    });
    connect(&watcher_, &ClipboardWatcher::undoChanged, this, [this] { undo_->setEnabled(watcher_.CanUndo()); });
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::AddCommand(QMenu* menu, int id, const QString& text)
{
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    commands_.insert(id, action);
    return action;
}

void MainWindow::BuildMenus()
{
    const bool ja = Japanese();
    QList<QMenu*> popups;
    for (const char* popup : ja ? kMenuPopupsJa : kMenuPopupsEn) popups << menuBar()->addMenu(Utf8(popup));
    for (const MenuItemText& item : ja ? kMenuItemsJa : kMenuItemsEn) {
        QMenu* menu = popups[item.popup];
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        // The Japanese exit item names the Windows program; ours is Durevo.
        const char* text = ja && item.id == IDM_EXIT ? kExitJa : item.text;
        QAction* action = AddCommand(menu, item.id, Utf8(text));
        if (item.id == IDM_AUTOACTIVE || item.id == IDM_REPLACECLIP || item.id == IDM_AUTOREPLY) {
            action->setCheckable(true);
        }
    }
    BuildOwnCommands(popups);
    if (!watcher_.PasteAvailable()) {
        QAction* autoReply = commands_.value(IDM_AUTOREPLY);
        autoReply->setText(autoReply->text() + Utf8(ja ? kUnavailableJa : kUnavailableEn));
        autoReply->setEnabled(false);
    }
}

// The commands this program adds to the Windows program's menus: reload and
// the dictionaries under File, undo under Edit, pause and the tray's and the
// login's options under Options.
void MainWindow::BuildOwnCommands(const QList<QMenu*>& popups)
{
    const auto add = [this](QMenu* menu, QAction* before, const QString& text, auto slot) {
        auto* action = new QAction(text, this);
        menu->insertAction(before, action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = popups[0];
    QAction* afterOpen = file->actions().value(1);
    dictionaries_ = add(file, afterOpen, Own(kDictionariesJa, kDictionariesEn), [this] { EditDictionaries(); });
    reload_ = add(file, afterOpen, Own(kReloadJa, kReloadEn), [this] { Load(true); });
    reload_->setShortcut(QKeySequence(Qt::Key_F5));
    undo_ = add(popups[1], nullptr, Own(kUndoJa, kUndoEn), [this] { watcher_.Undo(); });
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo_->setEnabled(false);
    QMenu* options = popups[2];
    options->addSeparator();
    pause_ = add(options, nullptr, Own(kPauseJa, kPauseEn), [this] { SetPaused(!watcher_.paused(), false); });
    pause_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    keepInTray_ = add(options, nullptr, Own(kKeepInTrayJa, kKeepInTrayEn),
                      [this] { settings_.desktop.keepInTray = keepInTray_->isChecked(); });
    keepInTray_->setCheckable(true);
    startAtLogin_ = add(options, nullptr, Own(kStartAtLoginJa, kStartAtLoginEn),
                        [this] { SetStartAtLogin(startAtLogin_->isChecked()); });
    startAtLogin_->setCheckable(true);
    showWindow_ = new QAction(Own(kShowWindowJa, kShowWindowEn), this);
    connect(showWindow_, &QAction::triggered, this, &MainWindow::ShowWindow);
}

// The tray's menu holds the window's own commands, so their check marks and
// states are the same in both.
void MainWindow::BuildTray()
{
    trayMenu_ = new QMenu(this);
    trayMenu_->addAction(pause_);
    trayMenu_->addAction(showWindow_);
    trayMenu_->addSeparator();
    trayMenu_->addAction(commands_.value(IDM_AUTOACTIVE));
    trayMenu_->addAction(commands_.value(IDM_REPLACECLIP));
    trayMenu_->addAction(commands_.value(IDM_AUTOREPLY));
    trayMenu_->addSeparator();
    trayMenu_->addAction(commands_.value(IDM_OPENDIC));
    trayMenu_->addAction(reload_);
    trayMenu_->addAction(undo_);
    trayMenu_->addSeparator();
    trayMenu_->addAction(commands_.value(IDM_EXIT));
    tray_ = TrayIcon::Make(trayMenu_, windowIcon(), this);
    if (tray_ == nullptr) {
        // Where there is no tray, its option has nothing to keep the program in.
        keepInTray_->setEnabled(false);
        MakeNotifier();
        return;
    }
    connect(tray_, &TrayIcon::clicked, this, &MainWindow::ShowWindow);
}

void MainWindow::Start()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::string unread;
    settings_ = ReadSettings(places_.settingsPath, screen.width(), screen.height(), &unread);
    watcher_.SetSettings(settings_.options, settings_.pasteKey);
    // Said once: the defaults are in use, and whatever is chosen may not be kept.
    if (!unread.empty()) {
        VerboseLog("settings not read: " + QString::fromStdString(unread));
        ShowNotice(
            QString::fromStdString("The settings could not be read from " + unread + ". The defaults are in use."));
    }
    // Where no key can be sent the paste option is shown unavailable and does
    // nothing; its value stays for a desktop where it can act.
    const Placement& placement = settings_.placement;
    if (placement.hasPosition) move(placement.left, placement.top);
    resize(placement.width, placement.height);
    ShowChecks();
    watcher_.SetPaused(settings_.desktop.paused);
    keepInTray_->setChecked(settings_.desktop.keepInTray);
    startAtLogin_->setChecked(settings_.desktop.startAtLogin);
    BuildTray();
    ShowState();
    TakeShortcut();

    watcher_.Start();
    if (!settings_.dictPath.empty()) Load();
    ShowDictionaryHint();
    if (!places_.startHidden) {
        show();
    } else if (tray_ == nullptr) {
        showMinimized();
    } else {
        VerboseLog("started in the tray");
    }
    frameTimer_ = new QTimer(this);
    connect(frameTimer_, &QTimer::timeout, this, &MainWindow::FitFrame);
    frameTimer_->start(kFrameCheckMs);
}

// The keys hold the outer size; the frame is known only once the window
// manager has framed the window, so the size is corrected then, once.
void MainWindow::FitFrame()
{
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() > 0 || frame.height() > 0) {
        resize(settings_.placement.width - frame.width(), settings_.placement.height - frame.height());
        if (settings_.placement.hasPosition) move(settings_.placement.left, settings_.placement.top);
    }
    if (frame.width() > 0 || frame.height() > 0 || ++frameChecks_ >= kFrameChecks) frameTimer_->stop();
}

void MainWindow::ReplaceClipboard(std::unique_ptr<ClipboardBackend> clipboard)
{
    watcher_.ReplaceClipboard(std::move(clipboard));
}

void MainWindow::TellLimited()
{
    limited_ = true;
    ShowNotice(Own(kLimitedJa, kLimitedEn));
}

// The notice bar tells one thing at a time: that changes are seen only with
// the focus, for good, or that the last copy was left alone, until the next.
void MainWindow::ShowNotice(const QString& text)
{
    noticeTold_ = !limited_ || text != Own(kLimitedJa, kLimitedEn);
    notice_->setText(text);
    notice_->show();
    VerboseLog("told: " + text);
}

void MainWindow::TellTooLarge() { ShowNotice(Own(kTooLargeJa, kTooLargeEn)); }

void MainWindow::ChangeCame()
{
    if (!noticeTold_) return;
    noticeTold_ = false;
    if (limited_) {
        notice_->setText(Own(kLimitedJa, kLimitedEn));
        return;
    }
    notice_->hide();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!exiting_ && settings_.desktop.keepInTray && tray_ != nullptr) {
        hide();
        event->ignore();
        VerboseLog("window closed: running on in the tray");
        return;
    }
    std::optional<Placement> placement;
    if (!isMinimized()) {
        const QRect outer = frameGeometry();
        placement = Placement{outer.x(), outer.y(), outer.width(), outer.height(), places_.knowsPosition};
    }
    settings_.options = watcher_.options();
    SaveSettings(placement);
    event->accept();
    // The program ends with its window, hidden in the tray or not.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Writes the settings; a file that cannot be written gets a box that offers
// to try again or to close without saving.
void MainWindow::SaveSettings(const std::optional<Placement>& placement)
{
    for (;;) {
        const std::string problem = WriteSettings(places_.settingsPath, placement, settings_);
        if (problem.empty()) {
            VerboseLog("settings written");
            return;
        }
        const QString why = QString::fromStdString(problem);
        VerboseLog("settings not written: " + why);
        QMessageBox box(QMessageBox::Warning, Utf8(kQtTitle),
                        "The settings could not be saved to " + why +
                            ".\nThe options chosen in this session are lost unless they are written.",
                        QMessageBox::NoButton, this);
        QPushButton* retry = box.addButton("Try again", QMessageBox::AcceptRole);
        box.setEscapeButton(box.addButton("Close without saving", QMessageBox::DestructiveRole));
        box.setDefaultButton(retry);
        box.exec();
        if (box.clickedButton() != retry) {
            VerboseLog("closed without saving the settings");
            return;
        }
    }
}

// --- Commands ---

void MainWindow::OnCommand(int id)
{
    switch (id) {
        case IDM_OPENDIC:
            ChooseDictionary();
            break;
        case IDM_EXIT:
            Exit();
            break;
        case IDM_COPY:
            watcher_.CopyFromPane(pane_->textCursor().selection().toPlainText());
            break;
        case IDM_AUTOACTIVE:
            Toggle(OptionId::kAutoActive);
            break;
        case IDM_REPLACECLIP:
            Toggle(OptionId::kReplaceClip);
            break;
        case IDM_AUTOREPLY:
            Toggle(OptionId::kAutoReply);
            break;
        case IDM_ABOUT:
            ShowAbout();
            break;
        default:
            ShowHelp(id);
            break;
    }
}

void MainWindow::ChooseDictionary()
{
    // As in the Windows program the path is emptied before the chooser opens:
    // a cancel leaves the remembered dictionary in the settings untouched.
    // The dialog starts in the folder of the dictionary in use.
    const QString folder = settings_.dictPath.empty()
                               ? QString()
                               : QFileInfo(QFile::decodeName(settings_.dictPath.c_str())).absolutePath();
    settings_.dictPath.clear();
    VerboseLog("chooser opens in: " + folder);
    const QString title = Own(kChooserTitleJa, kChooserTitleEn);
    const QString path =
        QFileDialog::getOpenFileName(this, title, folder, ChooserFilter(), nullptr, QFileDialog::HideNameFilterDetails);
    if (path.isEmpty()) return;
    // The one file chosen is the dictionary; the dialog adds more.
    UseDictionaries({path});
}

// The first file names the dictionary in the settings and the caption; the
// others follow it.
void MainWindow::UseDictionaries(const QStringList& files)
{
    settings_.dictPath = QFile::encodeName(files[0]).toStdString();
    settings_.dictTitle = QFileInfo(files[0]).fileName().toStdString();
    settings_.moreDictPaths.clear();
    for (qsizetype i = 1; i < files.size(); ++i)
        settings_.moreDictPaths.push_back(QFile::encodeName(files[i]).toStdString());
    Load();
}

void MainWindow::Load(bool reload)
{
    // The chooser empties the remembered path while it is open, and a cancel
    // leaves it empty until the next choice: a reload then reads the files
    // in use.
    const std::vector<std::string> files = [this, reload] {
        if (settings_.dictPath.empty()) return reload ? filesInUse_ : std::vector<std::string>();
        std::vector<std::string> all{settings_.dictPath};
        all.insert(all.end(), settings_.moreDictPaths.begin(), settings_.moreDictPaths.end());
        return all;
    }();
    if (files.empty()) return;
    std::vector<std::string> messages;
    bool anError = false;
    const LoaderMessage message = [&](const std::string& text, bool error) {
        VerboseLog(QString("message %1: %2").arg(error ? "error" : "warning", QString::fromStdString(text)));
        messages.push_back(text);
        anError = anError || error;
    };
    const LoadOutcome outcome = LoadDictionaries(files, message);
    // Watched whether or not they loaded: a file put right is then read.
    QStringList watched;
    for (const std::string& file : files) watched << QFile::decodeName(file.c_str());
    dictWatch_->Watch(watched);
    if (reload) {
        if (!outcome.completed) {
            VerboseLog("reload failed: the pairs loaded before stay");
            const QString kept = Own(kReloadKeptJa, kReloadKeptEn);
            ShowReloadMessages(
                messages.empty() ? kept : kept + "\n" + QString::fromStdString(LoadMessagesText(messages, Japanese())),
                true);
            return;
        }
        if (!messages.empty())
            ShowReloadMessages(QString::fromStdString(LoadMessagesText(messages, Japanese())), anError);
    } else if (!messages.empty()) {
        // One box for all of them, with no owner, as in the Windows program:
        // the window goes on handling clipboard changes while the box is open.
        QMessageBox box(anError ? QMessageBox::Critical : QMessageBox::Warning, Utf8(kQtTitle),
                        QString::fromStdString(LoadMessagesText(messages, Japanese())), QMessageBox::Ok);
        box.exec();
    }
    ShowDictionaryHint();
    if (!outcome.completed) return;
    // The encoding is the first file's; the list's caption rule adds how
    // many files follow it.
    std::string title = settings_.dictTitle;
    if (outcome.form != DictTextForm::kShiftJis) title += outcome.utf8 ? " (UTF-8)" : " (UTF-16)";
    const QString caption = QString::fromStdString(LoadedCaption(DictListTitle(title, files.size())));
    loadedCaption_ = caption;
    filesInUse_ = files;
    ShowState();
    VerboseLog(QString(reload ? "reloaded: " : "loaded: ") + caption);
    // Once the window is up, unless the result is to be written back.
    watcher_.Reread();
}

// A reload's messages never stop the program: one box, not modal, that a
// later reload's messages replace, and a notification of their first line.
void MainWindow::ShowReloadMessages(const QString& text, bool error)
{
    VerboseLog("reload told: " + QString(text).replace("\n", " | "));
    if (reloadBox_ == nullptr) {
        reloadBox_ = new QMessageBox(this);
        reloadBox_->setWindowTitle(Utf8(kQtTitle));
        reloadBox_->setStandardButtons(QMessageBox::Ok);
        reloadBox_->setWindowModality(Qt::NonModal);
        reloadBox_->setAttribute(Qt::WA_DeleteOnClose);
        connect(reloadBox_, &QObject::destroyed, this, [this] { reloadBox_ = nullptr; });
    }
    reloadBox_->setIcon(error ? QMessageBox::Critical : QMessageBox::Warning);
    reloadBox_->setText(text);
    reloadBox_->show();
    // The box may go unseen with the window: hidden in the tray or, where
    // there is none, while another program is in use (the editor that saved
    // the file, most often), as a Wayland program cannot tell whether its
    // window is minimized or on another workspace.
    if (tray_ != nullptr ? !isVisible() : !isActiveWindow()) Note(text.section('\n', 0, 0), false);
}

QStringList MainWindow::DictionaryFiles() const
{
    QStringList files;
    if (!settings_.dictPath.empty()) files << QFile::decodeName(settings_.dictPath.c_str());
    for (const std::string& path : settings_.moreDictPaths) files << QFile::decodeName(path.c_str());
    return files;
}

void MainWindow::EditDictionaries()
{
    DictionariesDialogTexts texts{Own(kDictListTitleJa, kDictListTitleEn),
                                  Own(kDictListHelpJa, kDictListHelpEn),
                                  Own(kDictAddJa, kDictAddEn),
                                  Own(kDictRemoveJa, kDictRemoveEn),
                                  Own(kDictUpJa, kDictUpEn),
                                  Own(kDictDownJa, kDictDownEn),
                                  Own(kChooserTitleJa, kChooserTitleEn),
                                  ChooserFilter()};
    DictionariesDialog dialog(DictionaryFiles(), texts, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList files = dialog.files();
    VerboseLog("dictionaries: " + files.join(" | "));
    if (files == DictionaryFiles()) return;
    if (files.isEmpty()) {
        // No file left: nothing is loaded again, and the remembered
        // dictionary stays in the settings, as a cancelled chooser leaves it.
        settings_.moreDictPaths.clear();
        dictWatch_->Watch({});
        filesInUse_.clear();
        return;
    }
    UseDictionaries(files);
}

// The empty pane says how to choose a dictionary while none is loaded.
void MainWindow::ShowDictionaryHint()
{
    const QString hint = DictionaryLoaded() ? QString() : Own(kNoDictionaryJa, kNoDictionaryEn);
    if (hint == pane_->placeholderText()) return;
    pane_->setPlaceholderText(hint);
    if (!hint.isEmpty()) VerboseLog("pane hint: " + hint);
}

void MainWindow::Toggle(OptionId which)
{
    watcher_.Toggle(which);
    ShowChecks();
}

void MainWindow::ShowChecks()
{
    const Options& options = watcher_.options();
    commands_.value(IDM_AUTOACTIVE)->setChecked(options.autoActive != 0);
    commands_.value(IDM_REPLACECLIP)->setChecked(options.replaceClip != 0);
    commands_.value(IDM_AUTOREPLY)->setChecked(options.autoReply != 0);
}

// --- Pause, the tray, the login entry and the shortcut ---

void MainWindow::SetPaused(bool paused, bool notify)
{
    watcher_.SetPaused(paused);
    settings_.desktop.paused = paused;
    VerboseLog(paused ? "paused" : "resumed");
    ShowState();
    if (!notify) return;
    Note(paused ? Own(kPausedNoteJa, kPausedNoteEn) : Own(kResumedNoteJa, kResumedNoteEn), true);
}

// Where there is no tray, the desktop's notifications carry its notes; the
// program's icon is the one its desktop file names.
void MainWindow::MakeNotifier()
{
    notifier_ = DesktopNotification::Make(Utf8(kQtTitle), "durevo-qt", this);
    if (notifier_ == nullptr) return;
    connect(notifier_, &DesktopNotification::shown, this, [](const QString& note, uint id) {
        VerboseLog(QString("notified: %1 (desktop notification %2)").arg(note).arg(id));
    });
    connect(notifier_, &DesktopNotification::failed, this, [this](const QString& note, const QString& why) {
        if (note != barNote_) {
            VerboseLog("notification not shown: " + note + " (" + why + ")");
            return;
        }
        VerboseLog("notified: " + note + " (notice bar; no notification server: " + why + ")");
        ShowNotice(note);
    });
}

// A short note that the user sees with the window out of view: beside the
// tray icon, else as the desktop's notification, else (orInBar) in the notice
// bar. The notice bar does not repeat a note the desktop shows: the caption
// says the state already.
void MainWindow::Note(const QString& note, bool orInBar)
{
    if (tray_ != nullptr) {
        VerboseLog("notified: " + note + " (tray)");
        tray_->Notify(Utf8(kQtTitle), note);
        return;
    }
    if (notifier_ != nullptr) {
        barNote_ = orInBar ? note : QString();
        notifier_->Show(note);
        return;
    }
    if (!orInBar) return;
    VerboseLog("notified: " + note + " (notice bar; no session bus)");
    ShowNotice(note);
}

// The caption, the pause command and the tray icon say the state.
void MainWindow::ShowState()
{
    const bool paused = watcher_.paused();
    const QString caption = loadedCaption_.isEmpty() ? Utf8(kQtTitle) : loadedCaption_;
    setWindowTitle(paused ? caption + Own(kPausedCaptionJa, kPausedCaptionEn) : caption);
    pause_->setText(paused ? Own(kResumeJa, kResumeEn) : Own(kPauseJa, kPauseEn));
    if (tray_ == nullptr) return;
    QString dictionary = Own(kTipNoDictionaryJa, kTipNoDictionaryEn);
    if (!loadedCaption_.isEmpty()) dictionary = loadedCaption_.mid(QString::fromStdString(LoadedCaption("")).size());
    tray_->Show(paused, (paused ? Own(kTipPausedJa, kTipPausedEn) : Own(kTipActiveJa, kTipActiveEn)).arg(dictionary));
}

void MainWindow::SetStartAtLogin(bool on)
{
    const std::string problem =
        places_.setStartAtLogin ? places_.setStartAtLogin(on) : std::string("no login entry here");
    if (!problem.empty()) {
        VerboseLog("login entry not set: " + QString::fromStdString(problem));
        startAtLogin_->setChecked(!on);
        ShowNotice(Own(kAutostartFailedJa, kAutostartFailedEn).arg(QString::fromStdString(problem)));
        return;
    }
    settings_.desktop.startAtLogin = on;
    VerboseLog(on ? "login entry written" : "login entry removed");
}

void MainWindow::TakeShortcut()
{
    const std::string& text = settings_.desktop.pauseKey;
    Shortcut keys;
    const ShortcutParse parsed = ParseShortcut(text, &keys);
    if (parsed == ShortcutParse::kNone) return;
    if (parsed == ShortcutParse::kInvalid) {
        VerboseLog("shortcut not taken: " + QString::fromStdString(text) + ": not a shortcut");
        ShowNotice(Own(kShortcutInvalidJa, kShortcutInvalidEn).arg(QString::fromStdString(text)));
        return;
    }
    if (!places_.shortcut) {
        VerboseLog("shortcut: none on this desktop");
        return;
    }
    // Asked once, at the start.
    shortcutKeys_ = keys;
    connect(places_.shortcut.get(), &GlobalShortcut::pressed, this, [this] { SetPaused(!watcher_.paused(), true); });
    connect(places_.shortcut.get(), &GlobalShortcut::answered, this, &MainWindow::SayShortcut);
    QString why;
    const ShortcutTake took = places_.shortcut->Take(keys, Own(kPauseKeyPurposeJa, kPauseKeyPurposeEn), &why);
    const QString name = QString::fromStdString(FormatShortcut(keys));
    if (took == ShortcutTake::kAsked) {
        VerboseLog("shortcut asked of the desktop: " + name);
    } else if (took == ShortcutTake::kTaken) {
        VerboseLog("shortcut taken: " + name);
    } else {
        SayShortcut(took, why);
    }
}

// What became of the pause key: a refusal, or the desktop's answer. A
// desktop that asks its user may have the key changed: what it names is
// what the key is.
void MainWindow::SayShortcut(ShortcutTake took, const QString& text)
{
    const QString name = QString::fromStdString(FormatShortcut(shortcutKeys_));
    switch (took) {
        case ShortcutTake::kUnavailable:
            VerboseLog("shortcut: none on this desktop");
            return;
        case ShortcutTake::kHeldByAnotherCopy:
            // The copy that holds the key pauses for the user of both: nothing
            // for this one to say.
            VerboseLog("shortcut not taken: " + name + ": " + text);
            return;
        case ShortcutTake::kRefused:
            VerboseLog("shortcut not taken: " + name + ": " + text);
            ShowNotice(Own(kShortcutRefusedJa, kShortcutRefusedEn).arg(name, text));
            return;
        case ShortcutTake::kAsked:
            return;
        case ShortcutTake::kTaken:
            break;
    }
    if (text.isEmpty()) {
        // The desktop's own settings say which key it is.
        VerboseLog("shortcut taken: " + name + ", the desktop names no key for it");
        return;
    }
    // The desktop's words for a key may be XKB's ("Page_Up" for PageUp).
    Shortcut given;
    if (ParseShortcut(QString(text).remove('_').toStdString(), &given) == ShortcutParse::kShortcut &&
        given == shortcutKeys_) {
        VerboseLog("shortcut taken: " + text);
        return;
    }
    VerboseLog("shortcut taken: " + text + " (asked for " + name + ")");
    ShowNotice(Own(kShortcutChangedJa, kShortcutChangedEn).arg(text, name));
}

void MainWindow::ShowWindow()
{
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::Exit()
{
    exiting_ = true;
    // A window hidden in the tray gets its close event all the same.
    if (!close()) exiting_ = false;
}

void MainWindow::ShowAbout()
{
    const bool ja = Japanese();
    QDialog box(this);
    box.setWindowTitle(Utf8(ja ? kQtAboutCaptionJa : kQtAboutCaptionEn));
    auto* layout = new QVBoxLayout(&box);
    auto* icon = new QLabel(&box);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(Utf8(ja ? kQtAboutNameJa : kQtAboutNameEn), &box));
    layout->addWidget(new QLabel(Utf8(ja ? kQtAboutVersionJa : kQtAboutVersionEn).arg(DUREVO_VERSION), &box));
    layout->addWidget(new QLabel(Utf8(kQtAboutRights), &box));
    layout->addWidget(new QLabel(Utf8(ja ? kQtAboutLicenceJa : kQtAboutLicenceEn), &box));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void MainWindow::ShowHelp(int id)
{
    const QString& page = places_.helpPage;
    // The user's guide, in the desktop's browser.
    if (id != IDM_HELPONHELP && QFileInfo::exists(page) && QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        VerboseLog("help opened: " + page);
        return;
    }
    QMessageBox::information(this, Utf8(kQtTitle), Own(kHelpPageJa, kHelpPageEn).arg(page));
}

// --- What the watcher shows ---

void MainWindow::ShowText(const QString& text)
{
    if (text.isEmpty()) {
        pane_->clear();
    } else {
        pane_->setPlainText(text);
    }
}

// The window manager may refuse a program in the background the focus;
// nothing more is tried than asking.
void MainWindow::Raise() { ShowWindow(); }

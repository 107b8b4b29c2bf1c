// The main window: pane, notice bar, menus and commands.
#include "qt/main_window.h"

#include <QAction>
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
#include "qt/dictionary.h"
#include "qt/english_texts.h"
#include "qt/verbose_log.h"
#include "qt_texts.h"

namespace {
// How long the window waits for the window manager to tell it its frame, so
// that the remembered outer size can be given back exactly.
constexpr int kFrameCheckMs = 50;
constexpr int kFrameChecks = 20;

bool Japanese() { return QLocale::system().language() == QLocale::Japanese; }

QString Utf8(const char* text) { return QString::fromUtf8(text); }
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
    if (!watcher_.PasteAvailable()) {
        QAction* autoReply = commands_.value(IDM_AUTOREPLY);
        autoReply->setText(autoReply->text() + Utf8(ja ? kUnavailableJa : kUnavailableEn));
        autoReply->setEnabled(false);
    }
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

    watcher_.Start();
    if (!settings_.dictPath.empty()) Load();
    ShowDictionaryHint();
    show();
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
    ShowNotice(Utf8(Japanese() ? kLimitedJa : kLimitedEn));
}

// The notice bar tells one thing at a time: that changes are seen only with
// the focus, for good, or that the last copy was left alone, until the next.
void MainWindow::ShowNotice(const QString& text)
{
    noticeTold_ = !limited_ || text != Utf8(Japanese() ? kLimitedJa : kLimitedEn);
    notice_->setText(text);
    notice_->show();
    VerboseLog("told: " + text);
}

void MainWindow::TellTooLarge() { ShowNotice(Utf8(Japanese() ? kTooLargeJa : kTooLargeEn)); }

void MainWindow::ChangeCame()
{
    if (!noticeTold_) return;
    noticeTold_ = false;
    if (limited_) {
        notice_->setText(Utf8(Japanese() ? kLimitedJa : kLimitedEn));
        return;
    }
    notice_->hide();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    std::optional<Placement> placement;
    if (!isMinimized()) {
        const QRect outer = frameGeometry();
        placement = Placement{outer.x(), outer.y(), outer.width(), outer.height(), places_.knowsPosition};
    }
    settings_.options = watcher_.options();
    SaveSettings(placement);
    event->accept();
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
            close();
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
    const QString folder =
        settings_.dictPath.empty() ? QString() : QFileInfo(QFile::decodeName(settings_.dictPath.c_str())).absolutePath();
    settings_.dictPath.clear();
    VerboseLog("chooser opens in: " + folder);
    QStringList filters;
    for (const auto& [label, pattern] : kChooserFilterJa) {
        // "*.*" would want a dot in the name on Linux; every file is meant.
        const QString linuxPattern = QString(pattern) == "*.*" ? QString("*") : QString(pattern);
        filters << Utf8(label) + " (" + linuxPattern + ")";
    }
    const QString filter = Japanese() ? filters.join(";;") : Utf8(kChooserFilterEn);
    const QString title = Utf8(Japanese() ? kChooserTitleJa : kChooserTitleEn);
    const QString path =
        QFileDialog::getOpenFileName(this, title, folder, filter, nullptr, QFileDialog::HideNameFilterDetails);
    if (path.isEmpty()) return;
    settings_.dictPath = QFile::encodeName(path).toStdString();
    settings_.dictTitle = QFileInfo(path).fileName().toStdString();
    Load();
}

void MainWindow::Load()
{
    std::vector<std::string> messages;
    bool anError = false;
    const LoadOutcome outcome = LoadDictionaryFile(settings_.dictPath, [&](const std::string& text, bool error) {
        VerboseLog(QString("message %1: %2").arg(error ? "error" : "warning", QString::fromStdString(text)));
        messages.push_back(text);
        anError = anError || error;
    });
    // One box for all of them, with no owner, as in the Windows program: the
    // window goes on handling clipboard changes while the box is open.
    if (!messages.empty()) {
        QMessageBox box(anError ? QMessageBox::Critical : QMessageBox::Warning, Utf8(kQtTitle),
                        QString::fromStdString(LoadMessagesText(messages, Japanese())), QMessageBox::Ok);
        box.exec();
    }
    ShowDictionaryHint();
    if (!outcome.completed) return;
    QString caption = QString::fromStdString(LoadedCaption(settings_.dictTitle));
    if (outcome.form != DictTextForm::kShiftJis) caption += outcome.utf8 ? " (UTF-8)" : " (UTF-16)";
    setWindowTitle(caption);
    VerboseLog("loaded: " + caption);
    // Once the window is up, unless the result is to be written back.
    watcher_.Reread();
}

// The empty pane says how to choose a dictionary while none is loaded.
void MainWindow::ShowDictionaryHint()
{
    const QString hint = DictionaryLoaded() ? QString() : Utf8(Japanese() ? kNoDictionaryJa : kNoDictionaryEn);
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
    QMessageBox::information(this, Utf8(kQtTitle), Utf8(Japanese() ? kHelpPageJa : kHelpPageEn).arg(page));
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

void MainWindow::Raise()
{
    // The window manager may refuse a program in the background the focus;
    // nothing more is tried than asking.
    showNormal();
    raise();
    activateWindow();
}


// The main window: pane, menus and commands, and what each clipboard change does.
#include "linux/main_window.h"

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
#include <cstdio>

#include "durevo_version.h"
#include "linux/dictionary.h"
#include "linux/english_texts.h"
#include "linux/x11_selection.h"
#include "qt_texts.h"

namespace {
// The message boxes' caption and the caption before any load: the Windows
// program's, its last letter missing until a dictionary is loaded included.
constexpr char kProgramTitle[] = "Plimo for Windows";
constexpr char kStartCaption[] = "Plimo for Window";

// How long the window waits for the window manager to tell it its frame, so
// that the remembered outer size can be given back exactly.
constexpr int kFrameCheckMs = 50;
constexpr int kFrameChecks = 20;
// How long a paste after a raise waits for the window to be active.
constexpr int kActivationCheckMs = 10;
constexpr int kActivationChecks = 50;

bool Japanese() { return QLocale::system().language() == QLocale::Japanese; }

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// "a\nb" as one line of the verbose log.
QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    return "\"" + quoted + "\"";
}
}  // namespace

MainWindow::MainWindow(std::unique_ptr<ClipboardBackend> clipboard, std::unique_ptr<PasteSender> paste, bool wayland,
                       bool verbose)
    : clipboard_(std::move(clipboard)), paste_(std::move(paste)), wayland_(wayland), verbose_(verbose)
{
    setWindowTitle(kStartCaption);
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

void MainWindow::Log(const QString& line) const
{
    if (verbose_) std::fprintf(stderr, "durevo-qt: %s\n", line.toUtf8().constData());
}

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
        QAction* action = AddCommand(menu, item.id, Utf8(item.text));
        if (item.id == IDM_AUTOACTIVE || item.id == IDM_REPLACECLIP || item.id == IDM_AUTOREPLY) {
            action->setCheckable(true);
        }
    }
    if (!paste_->Available()) {
        QAction* autoReply = commands_.value(IDM_AUTOREPLY);
        autoReply->setText(autoReply->text() + Utf8(ja ? kUnavailableJa : kUnavailableEn));
        autoReply->setEnabled(false);
    }
}

void MainWindow::Start()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::string unread;
    settings_ = ReadSettings(SettingsPath(), screen.width(), screen.height(), &unread);
    // Said once: the defaults are in use, and whatever is chosen may not be kept.
    if (!unread.empty()) {
        Log("settings not read: " + QString::fromStdString(unread));
        ShowNotice(
            QString::fromStdString("The settings could not be read from " + unread + ". The defaults are in use."));
    }
    // Where no key can be sent the paste option is shown unavailable and does
    // nothing; its value stays for a desktop where it can act.
    const Placement& placement = settings_.placement;
    if (placement.hasPosition) move(placement.left, placement.top);
    resize(placement.width, placement.height);
    ShowChecks();

    ConnectClipboard();
    Log(QString("watching the clipboard: %1").arg(clipboard_->WatchesInBackground() ? "background" : "focus only"));
    Log(QString("paste: %1").arg(paste_->Available() ? "available" : "unavailable"));
    if (!settings_.dictPath.empty()) Load();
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

void MainWindow::ConnectClipboard()
{
    connect(clipboard_.get(), &ClipboardBackend::changed, this, &MainWindow::OnChange);
    connect(clipboard_.get(), &ClipboardBackend::limited, this, &MainWindow::ShowLimited);
    connect(clipboard_.get(), &ClipboardBackend::note, this, &MainWindow::Log);
    clipboard_->Start();
}

void MainWindow::ReplaceClipboard(std::unique_ptr<ClipboardBackend> clipboard)
{
    clipboard_.release()->deleteLater();
    clipboard_ = std::move(clipboard);
    ConnectClipboard();
    Log("watching the clipboard: focus only");
}

void MainWindow::ShowLimited()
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
    Log("told: " + text);
}

void MainWindow::HideNotice()
{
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
        placement = Placement{outer.x(), outer.y(), outer.width(), outer.height(), !wayland_};
    }
    SaveSettings(placement);
    event->accept();
}

// Writes the settings; a file that cannot be written gets a box that offers
// to try again or to close without saving.
void MainWindow::SaveSettings(const std::optional<Placement>& placement)
{
    for (;;) {
        const std::string problem = WriteSettings(SettingsPath(), placement, settings_);
        if (problem.empty()) {
            Log("settings written");
            return;
        }
        const QString why = QString::fromStdString(problem);
        Log("settings not written: " + why);
        QMessageBox box(QMessageBox::Warning, kProgramTitle,
                        "The settings could not be saved to " + why +
                            ".\nThe options chosen in this session are lost unless they are written.",
                        QMessageBox::NoButton, this);
        QPushButton* retry = box.addButton("Try again", QMessageBox::AcceptRole);
        box.setEscapeButton(box.addButton("Close without saving", QMessageBox::DestructiveRole));
        box.setDefaultButton(retry);
        box.exec();
        if (box.clickedButton() != retry) {
            Log("closed without saving the settings");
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
            CopyFromPane();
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
    settings_.dictPath.clear();
    QStringList filters;
    for (const auto& [label, pattern] : kChooserFilterJa) {
        // "*.*" would want a dot in the name on Linux; every file is meant.
        const QString linuxPattern = QString(pattern) == "*.*" ? QString("*") : QString(pattern);
        filters << Utf8(label) + " (" + linuxPattern + ")";
    }
    const QString filter = Japanese() ? filters.join(";;") : QString("Dictionaries (*.dic);;All files (*)");
    const QString title = Japanese() ? Utf8(kChooserTitleJa) : QString("Choose a dictionary");
    const QString path =
        QFileDialog::getOpenFileName(this, title, QString(), filter, nullptr, QFileDialog::HideNameFilterDetails);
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
        Log(QString("message %1: %2").arg(error ? "error" : "warning", QString::fromStdString(text)));
        messages.push_back(text);
        anError = anError || error;
    });
    // One box for all of them, with no owner, as in the Windows program: the
    // window goes on handling clipboard changes while the box is open.
    if (!messages.empty()) {
        QMessageBox box(anError ? QMessageBox::Critical : QMessageBox::Warning, kProgramTitle,
                        QString::fromStdString(LoadMessagesText(messages, Japanese())), QMessageBox::Ok);
        box.exec();
    }
    if (!outcome.completed) return;
    QString caption = QString::fromStdString(LoadedCaption(settings_.dictTitle));
    if (outcome.form != DictTextForm::kShiftJis) caption += outcome.utf8 ? " (UTF-8)" : " (UTF-16)";
    setWindowTitle(caption);
    Log("loaded: " + caption);
    // The clipboard's text is translated again with the new dictionary, once
    // the window is up, unless it is to be written back.
    if (settings_.options.replaceClip == 0) {
        QTimer::singleShot(
            0, this, [this] { clipboard_->ReadCurrent([this](const ClipContent& content) { OnChange(content); }); });
    }
}

void MainWindow::CopyFromPane()
{
    // Set first: the change the copy causes shows the copied text as it is.
    watch_.passThroughOnce = true;
    const QString selected = pane_->textCursor().selection().toPlainText();
    if (!selected.isEmpty()) clipboard_->CopyText(selected);
}

void MainWindow::Toggle(OptionId which)
{
    ToggleOption(&settings_.options, which);
    ShowChecks();
}

void MainWindow::ShowChecks()
{
    commands_.value(IDM_AUTOACTIVE)->setChecked(settings_.options.autoActive != 0);
    commands_.value(IDM_REPLACECLIP)->setChecked(settings_.options.replaceClip != 0);
    commands_.value(IDM_AUTOREPLY)->setChecked(settings_.options.autoReply != 0);
}

void MainWindow::ShowAbout()
{
    const bool ja = Japanese();
    QDialog box(this);
    box.setWindowTitle(Utf8(ja ? kAboutCaptionJa : kAboutCaptionEn));
    auto* layout = new QVBoxLayout(&box);
    auto* icon = new QLabel(&box);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    layout->addWidget(icon);
    for (const char* line : ja ? kAboutLinesJa : kAboutLinesEn) layout->addWidget(new QLabel(Utf8(line), &box));
    layout->addWidget(new QLabel(QString("durevo-qt %1").arg(DUREVO_VERSION), &box));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void MainWindow::ShowHelp(int id)
{
    // The help is the program's page of the docs, installed beside it.
    const QString page = QString(DUREVO_QT_DOC_DIR) + "/linux.md";
    if (id != IDM_HELPONHELP && QFileInfo::exists(page) && QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        return;
    }
    QMessageBox::information(this, kProgramTitle,
                             Japanese() ? Utf8("\343\203\230\343\203\253\343\203\227: ") + page
                                        : QString("The help is the page %1.").arg(page));
}

// --- Clipboard changes ---

void MainWindow::OnChange(const ClipContent& content)
{
    if (content.tooLarge) {
        ShowNotice(Utf8(Japanese() ? kTooLargeJa : kTooLargeEn));
        Log("change: too large, left alone");
        return;
    }
    if (noticeTold_) HideNotice();
    const ChangeDecision decision = DecideChange(&watch_, settings_.options, DictionaryLoaded(), content.change);
    switch (decision.action) {
        case ChangeAction::kNothing:
            Log(content.change.mark     ? "change: a write-back, left alone"
                : content.change.secret ? "change: secret, left alone"
                                        : "change: not handled");
            return;
        case ChangeAction::kShowUntranslated:
            pane_->setPlainText(content.text);
            Log("shown untranslated: " + Quoted(content.text));
            if (decision.paste) Paste(false);
            return;
        case ChangeAction::kTranslate:
            Translate(content, decision);
            return;
    }
}

void MainWindow::Translate(const ClipContent& content, const ChangeDecision& decision)
{
    const std::string text = content.text.toStdString();
    std::string result;
    if (!TranslateClipboardText(text, &result)) return;
    const QString shown = QString::fromStdString(result);
    Log("translated: " + Quoted(shown));
    const bool writeBack = ShouldWriteBack(settings_.options, text, result);
    pane_->clear();
    if (decision.raise) Raise();
    pane_->setPlainText(shown);
    const bool raised = decision.raise;
    if (!writeBack) {
        if (decision.paste) Paste(raised);
        return;
    }
    const WriteBackMark mark = MarkFor(ThisCopy(), ++writeBacks_, result);
    Log("write-back " + QString::fromStdString(FormatMark(mark)));
    const bool paste = decision.paste;
    clipboard_->WriteBack(shown, mark, content, [this, paste, raised, mark](bool written) {
        if (!written) {
            // Someone copied since the text was read: theirs is newer and stays.
            Log("write-back " + QString::fromStdString(FormatMark(mark)) + " not made: the clipboard changed since");
            return;
        }
        Log("write-back " + QString::fromStdString(FormatMark(mark)) + " made");
        if (paste) Paste(raised);
    });
}

void MainWindow::Raise()
{
    // The window manager may refuse a program in the background the focus;
    // nothing more is tried than asking.
    showNormal();
    raise();
    activateWindow();
}

bool MainWindow::HasKeyboardFocus()
{
    if (wayland_ || QGuiApplication::platformName() != "xcb") return isActiveWindow();
    return X11InputFocus() == static_cast<std::uint64_t>(winId());
}

void MainWindow::Paste(bool raised)
{
    if (!paste_->Available()) return;
    // After a raise the key belongs to this window, as the option means; the
    // window manager activates it a little later, if at all, so the key waits
    // for that, within a bound.
    if (raised && !HasKeyboardFocus() && activationChecks_ < kActivationChecks) {
        ++activationChecks_;
        QTimer::singleShot(kActivationCheckMs, this, [this] { Paste(true); });
        return;
    }
    activationChecks_ = 0;
    paste_->Send(settings_.pasteKey);
    Log("paste key sent");
}

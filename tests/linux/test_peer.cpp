// Another program on the desktop, for the end-to-end tests of durevo-qt:
//   test_peer paste RECORD   a focused window whose every paste is appended
//                            to RECORD as "PASTE <bytes>\n<text>\n"; it
//                            prints "focus in" and "focus out" as its
//                            keyboard focus comes and goes
//   test_peer terminal RECORD
//                            a focused window that, like a terminal emulator,
//                            pastes only on Ctrl+Shift+V and appends every
//                            key it gets to RECORD as "KEY ctrl+shift+v\n"
//                            (its WM_CLASS is the test's to set)
//   test_peer secret TEXT    owns the clipboard with TEXT marked secret by a
//                            password manager, until it is stopped
//   test_peer copy-on-key RECORD TEXT [HINT]
//                            a focused window like "paste" that, when it is
//                            sent F2, owns the clipboard with TEXT and, if
//                            given, the password manager's hint HINT, and
//                            prints "owned"; until it is stopped. On Wayland a
//                            client's clipboard write counts only when it
//                            follows an input event to its window.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <cstdio>
#include <cstring>

#include "clip/clip_markers.h"

namespace {
constexpr int kWaylandReadTimeoutMs = 10000;

void OwnClipboard(const QString& text, const char* hint)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (hint != nullptr) data->setData(kPasswordHintType, hint);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    std::puts("owned");
    std::fflush(stdout);
}

// What a paste gets. On Wayland Qt gives up reading the offered text after
// one second and then pastes nothing, which a loaded machine exceeds while
// the program that owns the clipboard is slow to answer; the record would
// then tell of the machine, not of what was on the clipboard. So there the
// text is read through wl-paste, within a wider bound.
QByteArray PastedText(const QMimeData* source)
{
    if (QGuiApplication::platformName() != "wayland") return source->text().toUtf8();
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start("wl-paste", {"-n", "-t", "text"});
    if (!process.waitForFinished(kWaylandReadTimeoutMs)) {
        process.kill();
        process.waitForFinished(kWaylandReadTimeoutMs);
        return {};
    }
    return process.readAllStandardOutput();
}

class PasteTarget : public QPlainTextEdit {
public:
    explicit PasteTarget(const QString& record) : record_(record) {}

    // Pastes on Ctrl+Shift+V alone and records every key.
    void BeTerminal() { terminal_ = true; }

    // Makes F2 take the clipboard with TEXT (and HINT, unless null).
    void OwnOnKey(const QString& text, const char* hint)
    {
        ownText_ = text;
        ownHint_ = hint;
        ownOnKey_ = true;
    }

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        const QByteArray text = PastedText(source);
        QFile file(record_);
        if (file.open(QIODevice::Append)) {
            file.write("PASTE " + QByteArray::number(text.size()) + "\n" + text + "\n");
            file.close();
        }
        insertPlainText(QString::fromUtf8(text));
    }

    // Each focus change is printed, "focus in" or "focus out", so that a
    // test sends its keys only once this window has the keyboard.
    void focusInEvent(QFocusEvent* event) override
    {
        std::puts("focus in");
        std::fflush(stdout);
        QPlainTextEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        std::puts("focus out");
        std::fflush(stdout);
        QPlainTextEdit::focusOutEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (terminal_) return TerminalKey(event);
        if (ownOnKey_ && event->key() == Qt::Key_F2) {
            OwnClipboard(ownText_, ownHint_);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    // A modifier pressed alone is no key of its own; the rest are written
    // down as "ctrl+shift+v".
    void TerminalKey(QKeyEvent* event)
    {
        const int key = event->key();
        if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta) return;
        const Qt::KeyboardModifiers mods = event->modifiers();
        QByteArray name;
        if (mods & Qt::ControlModifier) name += "ctrl+";
        if (mods & Qt::AltModifier) name += "alt+";
        if (mods & Qt::ShiftModifier) name += "shift+";
        name += QKeySequence(key).toString().toLower().toUtf8();
        QFile file(record_);
        if (file.open(QIODevice::Append)) {
            file.write("KEY " + name + "\n");
            file.close();
        }
        if (name == "ctrl+shift+v") insertFromMimeData(QGuiApplication::clipboard()->mimeData());
    }

    QString record_;
    bool terminal_ = false;
    bool ownOnKey_ = false;
    QString ownText_;
    const char* ownHint_ = nullptr;
};

int ShowTarget(PasteTarget* target, const char* title)
{
    target->setWindowTitle(title);
    target->resize(400, 200);
    target->show();
    target->activateWindow();
    target->setFocus();
    return QApplication::exec();
}
}  // namespace

int main(int argc, char** argv)
{
    const bool paste = argc == 3 && std::strcmp(argv[1], "paste") == 0;
    const bool secret = argc == 3 && std::strcmp(argv[1], "secret") == 0;
    const bool terminal = argc == 3 && std::strcmp(argv[1], "terminal") == 0;
    const bool copyOnKey = (argc == 4 || argc == 5) && std::strcmp(argv[1], "copy-on-key") == 0;
    if (!paste && !secret && !terminal && !copyOnKey) {
        std::fprintf(stderr,
                     "usage: test_peer paste RECORD | test_peer terminal RECORD | test_peer secret TEXT |"
                     " test_peer copy-on-key RECORD TEXT [HINT]\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (secret) {
        OwnClipboard(QString::fromUtf8(argv[2]), "secret");
        return QApplication::exec();
    }
    PasteTarget target(QString::fromLocal8Bit(argv[2]));
    if (paste) return ShowTarget(&target, "durevo paste target");
    if (terminal) {
        target.BeTerminal();
        return ShowTarget(&target, "durevo terminal");
    }
    target.OwnOnKey(QString::fromUtf8(argv[3]), argc == 5 ? argv[4] : nullptr);
    return ShowTarget(&target, "durevo clipboard owner");
}

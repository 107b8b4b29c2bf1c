// Another program on the desktop, for the end-to-end tests of durevo-qt:
//   test_peer paste RECORD   a focused window whose every paste is appended
//                            to RECORD as "PASTE <bytes>\n<text>\n"
//   test_peer secret TEXT    owns the clipboard with TEXT marked secret by a
//                            password manager, until it is stopped
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstring>

namespace {
class PasteTarget : public QPlainTextEdit {
public:
    explicit PasteTarget(const QString& record) : record_(record) {}

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        const QByteArray text = source->text().toUtf8();
        QFile file(record_);
        if (file.open(QIODevice::Append)) {
            file.write("PASTE " + QByteArray::number(text.size()) + "\n" + text + "\n");
            file.close();
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    QString record_;
};
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "paste") != 0 && std::strcmp(argv[1], "secret") != 0)) {
        std::fprintf(stderr, "usage: test_peer paste RECORD | test_peer secret TEXT\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "paste") == 0) {
        PasteTarget target(QString::fromLocal8Bit(argv[2]));
        target.setWindowTitle("durevo paste target");
        target.resize(400, 200);
        target.show();
        target.activateWindow();
        target.setFocus();
        return QApplication::exec();
    }
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(argv[2]));
    data->setData("x-kde-passwordManagerHint", "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    std::puts("owned");
    std::fflush(stdout);
    return QApplication::exec();
}

// The dictionaries dialog: a list and four buttons.
#include "qt/dictionaries_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/verbose_log.h"

DictionariesDialog::DictionariesDialog(const QStringList& files, const DictionariesDialogTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts), list_(new QListWidget(this))
{
    setWindowTitle(texts.title);
    list_->setObjectName("dictionaries");
    list_->addItems(files);
    if (!files.isEmpty()) list_->setCurrentRow(0);
    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(texts.help, this);
    help->setWordWrap(true);
    layout->addWidget(help);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(texts.add, [this] { Add(); });
    button(texts.remove, [this] { Remove(); });
    button(texts.up, [this] { Move(-1); });
    button(texts.down, [this] { Move(1); });
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    resize(520, 300);
}

QStringList DictionariesDialog::files() const
{
    QStringList files;
    for (int i = 0; i < list_->count(); ++i) files << list_->item(i)->text();
    return files;
}

void DictionariesDialog::Add()
{
    const QString folder =
        list_->count() > 0 ? QFileInfo(list_->item(list_->count() - 1)->text()).absolutePath() : QString();
    const QStringList chosen = QFileDialog::getOpenFileNames(this, texts_.chooserTitle, folder, texts_.chooserFilter,
                                                             nullptr, QFileDialog::HideNameFilterDetails);
    for (const QString& file : chosen) {
        // A file listed twice would add nothing: each of its pairs is shadowed
        // by its own earlier entry.
        if (!files().contains(file)) list_->addItem(file);
    }
    if (!chosen.isEmpty()) list_->setCurrentRow(list_->count() - 1);
}

void DictionariesDialog::Remove()
{
    const int row = list_->currentRow();
    if (row < 0) return;
    delete list_->takeItem(row);
    if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void DictionariesDialog::Move(int by)
{
    const int row = list_->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= list_->count()) return;
    list_->insertItem(to, list_->takeItem(row));
    list_->setCurrentRow(to);
    VerboseLog(QString("dictionaries dialog: %1 moved to %2").arg(list_->item(to)->text()).arg(to + 1));
}

// The dictionaries dialog: adds, removes and orders the dictionary files,
// read from the first to the last (an earlier file wins a search string).
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

struct DictionariesDialogTexts {
    QString title, help, add, remove, up, down;
    // The open dialog's title and filter, as File's own chooser has them.
    QString chooserTitle, chooserFilter;
};

class DictionariesDialog : public QDialog {
    Q_OBJECT
public:
    DictionariesDialog(const QStringList& files, const DictionariesDialogTexts& texts, QWidget* parent);
    // The files as the dialog leaves them, in order.
    QStringList files() const;

private:
    void Add();
    void Remove();
    void Move(int by);

    DictionariesDialogTexts texts_;
    QListWidget* list_;
};

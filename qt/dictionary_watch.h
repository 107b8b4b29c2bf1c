// Watches the dictionary files in use, so that a save reloads them. Editors
// save in many ways: in place, by writing a new file and renaming it over
// the old one, or by deleting the file and writing it again. The files are
// watched, and so are their folders, which see the renames and the new
// files; a file is taken as changed once it has kept the same size, time and
// identity for a moment, so a save that is still being written is not read.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

class QFileSystemWatcher;
class QTimer;

class DictionaryWatch : public QObject {
    Q_OBJECT
public:
    explicit DictionaryWatch(QObject* parent);

    // Watches these files (and their folders) from now on, as they are now.
    void Watch(const QStringList& files);

signals:
    // One or more of the files changed and has settled.
    void settled();

private:
    struct Seen {
        bool exists = false;
        qint64 size = 0, modified = 0;
        quint64 inode = 0, device = 0;
        bool operator==(const Seen&) const = default;
    };
    static Seen Look(const QString& file);
    QVector<Seen> LookAll() const;
    void OnEvent();
    void OnQuiet();
    void Rewatch();

    QFileSystemWatcher* watcher_;
    QTimer* quiet_;
    QStringList files_;
    QVector<Seen> loaded_;   // as the files were when last taken
    QVector<Seen> pending_;  // as they were at the last event
};

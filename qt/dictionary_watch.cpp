// The dictionary files and their folders under a QFileSystemWatcher.
#include "qt/dictionary_watch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
// How long a changed file must stay as it is before it is read; a file that
// is missing waits longer, since an editor that deletes it writes it again
// a moment later.
constexpr int kQuietMs = 300;
constexpr int kMissingQuietMs = 1500;
}  // namespace

DictionaryWatch::DictionaryWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), quiet_(new QTimer(this))
{
    quiet_->setSingleShot(true);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &DictionaryWatch::OnEvent);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DictionaryWatch::OnEvent);
    connect(quiet_, &QTimer::timeout, this, &DictionaryWatch::OnQuiet);
}

DictionaryWatch::Seen DictionaryWatch::Look(const QString& file)
{
    struct stat info;
    Seen seen;
    if (stat(QFile::encodeName(file).constData(), &info) != 0) return seen;
    seen.exists = true;
    seen.size = info.st_size;
    seen.modified = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    seen.inode = info.st_ino;
    seen.device = info.st_dev;
    return seen;
}

QVector<DictionaryWatch::Seen> DictionaryWatch::LookAll() const
{
    QVector<Seen> all;
    for (const QString& file : files_) all << Look(file);
    return all;
}

void DictionaryWatch::Watch(const QStringList& files)
{
    quiet_->stop();
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    files_ = files;
    loaded_ = LookAll();
    pending_ = loaded_;
    Rewatch();
}

// A file renamed over or deleted drops out of the watcher; it is watched
// again once it is there. The folders stay watched throughout.
void DictionaryWatch::Rewatch()
{
    QStringList folders, present;
    for (const QString& file : files_) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder) && !watcher_->directories().contains(folder)) folders << folder;
        if (QFileInfo::exists(file) && !watcher_->files().contains(file)) present << file;
    }
    if (!folders.isEmpty()) watcher_->addPaths(folders);
    if (!present.isEmpty()) watcher_->addPaths(present);
}

void DictionaryWatch::OnEvent()
{
    Rewatch();
    const QVector<Seen> now = LookAll();
    // A folder's other files change too; only ours count.
    if (now == pending_ && !quiet_->isActive()) return;
    pending_ = now;
    bool missing = false;
    for (const Seen& seen : now) missing = missing || !seen.exists;
    quiet_->start(missing ? kMissingQuietMs : kQuietMs);
}

void DictionaryWatch::OnQuiet()
{
    Rewatch();
    const QVector<Seen> now = LookAll();
    if (now != pending_) {
        // Still being written: wait for it to settle.
        OnEvent();
        return;
    }
    if (now == loaded_) return;
    loaded_ = now;
    emit settled();
}

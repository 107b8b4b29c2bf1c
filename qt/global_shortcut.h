// A key that reaches the program wherever the focus is, as the desktop
// offers it (linux/global_shortcut_x11.h on X11); none where it offers none.
#pragma once

#include <QKeySequence>
#include <QObject>

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // Takes keys (one key with its modifiers) for this program, in place of
    // the one taken before; an empty sequence takes none. false when the
    // desktop refused it (another program has it) or cannot name the key:
    // why is then given.
    virtual bool Take(const QKeySequence& keys, QString* why) = 0;

signals:
    void pressed();
};

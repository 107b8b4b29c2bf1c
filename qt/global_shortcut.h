// A key that reaches the program wherever the focus is, as the desktop
// offers it (linux/global_shortcut_x11.h on X11); none where it offers none.
#pragma once

#include <QObject>
#include <QString>

#include "settings/settings_rules.h"

// What became of a key asked for.
enum class ShortcutTake {
    kTaken,
    // Another program has it, or this keyboard has no such key.
    kRefused,
    // Another copy of this program on the same desktop holds it.
    kHeldByAnotherCopy,
};

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // Takes keys for this program, in place of the one taken before. When it
    // is not taken, why says why.
    virtual ShortcutTake Take(const Shortcut& keys, QString* why) = 0;

signals:
    void pressed();
};

// A key that reaches the program wherever the focus is, as the desktop
// offers it: a key grab on X11 (linux/global_shortcut_x11.h), the desktop
// portal's global shortcuts on Wayland (linux/global_shortcut_portal.h);
// none where it offers neither.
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
    // The desktop answers later, through answered(): it may ask its user
    // first.
    kAsked,
    // The desktop offers no such key after all (only through answered()).
    kUnavailable,
};

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // Takes keys for this program, in place of the one taken before; purpose
    // says what the key does, for a desktop that shows it to its user. When
    // it is not taken, why says why.
    virtual ShortcutTake Take(const Shortcut& keys, const QString& purpose, QString* why) = 0;

signals:
    void pressed();
    // The answer to a Take that said kAsked: kTaken with the key as the
    // desktop names it (its user may have chosen another; empty where it
    // names none), kRefused with why, or kUnavailable. A desktop whose user
    // later gives the key another trigger answers kTaken again.
    void answered(ShortcutTake took, const QString& text);
};

// A key that reaches the program wherever the focus is, as the desktop
// offers it (linux/global_shortcut_x11.h on X11); none where it offers none.
#pragma once

#include <QObject>
#include <QString>

#include "settings/settings_rules.h"

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // Takes keys for this program, in place of the one taken before. false
    // when the desktop refused it (another program has it) or this keyboard
    // has no such key: why is then given.
    virtual bool Take(const Shortcut& keys, QString* why) = 0;

signals:
    void pressed();
};

// What every way to the clipboard shares.
#include "qt/clipboard_backend.h"

#include <QCoreApplication>

// A process id is unique among the copies running on one desktop at a time,
// and a copy's count tells its own write-backs apart.
std::uint64_t ThisCopy() { return static_cast<std::uint64_t>(QCoreApplication::applicationPid()); }

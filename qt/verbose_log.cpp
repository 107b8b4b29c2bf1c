// The verbose log on standard error.
#include "qt/verbose_log.h"

#include <cstdio>

namespace {
bool verbose = false;
}  // namespace

void SetVerboseLog(bool on) { verbose = on; }

void VerboseLog(const QString& line)
{
    if (verbose) std::fprintf(stderr, "durevo-qt: %s\n", line.toUtf8().constData());
}

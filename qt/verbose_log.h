// The verbose log (--verbose): each clipboard change and what became of it,
// and what the window told, one line each on standard error.
#pragma once

#include <QString>

void SetVerboseLog(bool on);
// Nothing unless the log is on.
void VerboseLog(const QString& line);

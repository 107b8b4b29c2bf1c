// The undo of the last rewrite.
#include "clip/undo.h"

#include <utility>

void NoteWriteBack(UndoState* undo, std::string original, bool reload)
{
    if (reload && undo->available) return;
    undo->available = true;
    undo->original = std::move(original);
}

void NoteChange(UndoState* undo, ChangeFate fate, const ChangeMarks& marks)
{
    if (fate == ChangeFate::kWriteBack || marks.reload) return;
    undo->available = false;
    undo->original.clear();
}

bool UndoAvailable(const UndoState& undo) { return undo.available; }

std::optional<std::string> TakeUndo(UndoState* undo)
{
    if (!undo->available) return std::nullopt;
    undo->available = false;
    return std::exchange(undo->original, std::string());
}

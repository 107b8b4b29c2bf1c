// Undo the last rewrite: the text the user copied before the program's last
// write-back, remembered so that it can be put back on the clipboard. Each
// clipboard program keeps one UndoState and tells it what happened; the text
// is held as the program's own bytes (UTF-8 in durevo-qt, what the Windows
// program reads), never converted here.
#pragma once

#include <optional>
#include <string>

#include "clip/clip_rules.h"

struct UndoState {
    bool available = false;
    std::string original;  // what the user had copied, while available
};

// A write-back was made of a translation of original: the clipboard now
// holds the translation, and undo puts original back. Call it only once the
// write-back is on the clipboard (not for one that was dropped or failed).
// reload: the translation was of the copy's own reading after a dictionary
// load. While undo is offered the clipboard still holds the earlier rewrite
// (any change since would have withdrawn it), so what is translated is that
// rewrite, and the user's own text, remembered then, stays remembered.
void NoteWriteBack(UndoState* undo, std::string original, bool reload = false);

// A change came and was decided (LeftAlone or TextFate), with the marks it
// was decided on. Only a write-back's notice leaves the clipboard holding
// what was written, and the copy's own reading after a load is no change:
// any other change (another program's copy, a change while paused, secret
// content, our own Copy) means the clipboard no longer holds the rewrite,
// and putting the older text back would throw away what was copied since.
// Undo is then no longer offered.
void NoteChange(UndoState* undo, ChangeFate fate, const ChangeMarks& marks);

// Whether "Undo last rewrite" is offered (the menu item enabled).
bool UndoAvailable(const UndoState& undo);

// Takes the undo: the text to put back, once; nullopt when none is offered.
// The program writes it back marked as a write-back, with the copy's next
// mark (MarkFor with the next count, or on Windows the format of its next
// write-back) exactly as it marks a translation it writes back, so that its
// notice is a write-back's and no copy translates the text again. The put
// back text is no rewrite: it is not offered for undo in turn.
std::optional<std::string> TakeUndo(UndoState* undo);

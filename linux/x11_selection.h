// The X CLIPBOARD selection asked of the X server directly, beside Qt.
//
// Qt reads the offered types and the text of a selection in several requests
// and keeps the types it read until the next change of owner; when a notice
// comes without a change of owner (the old owner quit), or the owner changes
// in between, the types it reports can be an earlier owner's. What the
// program must not get wrong, whether the text is a write-back, is asked
// here afresh.
#pragma once

#include <cstdint>

struct X11Offer {
    bool known = false;       // the X server answered (false without X or in time)
    std::uint64_t owner = 0;  // the window that owns the selection, 0 for none
    bool offers = false;      // the owner offers the target asked for
};

// Asks the selection's owner for its targets, waiting at most a second.
X11Offer X11ClipboardOffers(const char* target);

// The owner alone (0 for none or without X).
std::uint64_t X11ClipboardOwner();

// The window that has the keyboard focus now, as the X server says (0 for
// none or without X). Qt learns of a focus change late, on purpose.
std::uint64_t X11InputFocus();

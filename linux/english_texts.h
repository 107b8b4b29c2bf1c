// The menu and About texts for a desktop whose language is not Japanese; the
// Japanese ones come from the Windows program's resources (qt_texts.h).
#pragma once

#include "qt_texts.h"

inline constexpr const char* kMenuPopupsEn[] = {"&File", "&Edit", "&Options", "&Help"};

inline constexpr MenuItemText kMenuItemsEn[] = {
    {0, IDM_OPENDIC, "&Open dictionary..."},
    {0, 0, ""},
    {0, IDM_EXIT, "E&xit"},
    {1, IDM_COPY, "&Copy\tCtrl+C"},
    {2, IDM_AUTOACTIVE, "Bring to &front on translation"},
    {2, 0, ""},
    {2, IDM_REPLACECLIP, "Translate the clipboar&d directly"},
    {2, IDM_AUTOREPLY, "Paste the &result automatically"},
    {3, IDM_HELPCONTENTS, "&Contents"},
    {3, IDM_HELPSEARCH, "&Search by keyword..."},
    {3, IDM_HELPONHELP, "&How to use help"},
    {3, 0, ""},
    {3, IDM_ABOUT, "&About..."},
};

inline constexpr const char* kAboutCaptionEn = "About Plimo for Windows";
inline constexpr const char* kAboutLinesEn[] = {
    "A simple translation utility",
    "Plimo for Windows 95/07/02",
    "(C) 2026 Durevo developers",
    "First distributed: the Durevo public repository",
};

// Shown in the window where the desktop lets no program watch the clipboard
// in the background.
inline constexpr const char* kLimitedJa =
    "\343\201\223\343\201\256\343\203\207\343\202\271\343\202\257\343\203\210\343\203\203\343\203\227\343\201\247"
    "\343\201\257\343\202\257\343\203\252\343\203\203\343\203\227\343\203\234\343\203\274\343\203\211\343\201\256"
    "\345\244\211\345\214\226\343\202\222\350\203\214\346\231\257\343\201\247\347\233\243\350\246\226\343\201\247"
    "\343\201\215\343\201\276\343\201\233\343\202\223\343\200\202\343\202\246\343\202\243\343\203\263\343\203\211"
    "\343\202\246\343\201\214\343\203\225\343\202\251\343\203\274\343\202\253\343\202\271\343\202\222\345\276\227"
    "\343\201\237\343\201\250\343\201\215\343\201\253\347\277\273\350\250\263\343\201\227\343\201\276\343\201\231"
    "\343\200\202";
inline constexpr const char* kLimitedEn =
    "This desktop does not let programs watch the clipboard in the background (no data-control protocol). "
    "Durevo translates the clipboard whenever its window gets the focus.";
// Appended to the paste option where no key can be sent to other programs.
inline constexpr const char* kUnavailableJa =
    " (\344\275\277\347\224\250\343\201\247\343\201\215\343\201\276\343\201\233\343\202\223)";
inline constexpr const char* kUnavailableEn = " (unavailable here)";
// Shown in the window when a copied text is too large to be translated.
inline constexpr const char* kTooLargeJa =
    "\343\202\257\343\203\252\343\203\203\343\203\227\343\203\234\343\203\274\343\203\211\343\201\256\343\203\206\343\202\255\343\202\271\343\203\210\343\201\214 2 MB \343\202\222\350\266\205\343\201\210\343\202\213\343\201\237\343\202\201\343\200\201\347\277\273\350\250\263\343\201\227\343\201\276\343\201\233\343\202\223\343\201\247\343\201\227\343\201\237\343\200\202";
inline constexpr const char* kTooLargeEn =
    "The copied text is larger than 2 MB: it was left alone, untranslated.";

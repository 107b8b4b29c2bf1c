// The menu texts for a desktop whose language is not Japanese; the Japanese
// ones come from the Windows program's resources, and durevo-qt's own texts
// in both languages (its caption, its About box) from its table
// (qt_texts.txt), both through qt_texts.h.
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

// The identifiers of the menu commands and of the result pane, shared by the
// program and its resource script (so: only #define lines here).
#ifndef DUREVO_RESOURCE_H
#define DUREVO_RESOURCE_H

#define IDC_RESULT 101

#define IDM_ABOUT 102
#define IDM_EXIT 103
#define IDM_OPENDIC 104
#define IDM_COPY 105
#define IDM_HELPONHELP 106
#define IDM_HELPSEARCH 107
#define IDM_HELPCONTENTS 108
#define IDM_AUTOACTIVE 109
#define IDM_REPLACECLIP 110
#define IDM_AUTOREPLY 111

#endif

; The Windows installer: the files of the Windows download into
; Program Files\Durevo, a Start-menu entry and an uninstaller, registered
; under Apps so Windows can remove it. Built by scripts/package.sh:
;   makensis -DVERSION=x.y.z -DSTAGE=folder -DOUTFILE=setup.exe durevo.nsi
; /S installs and uninstalls without a question.
; The page of parts offers to start Durevo at login, in the tray (off unless
; ticked; /STARTATLOGIN ticks it for a silent install): the same Run value
; the program's own Options item writes, which the uninstaller removes.
; A 64-bit installer, like the program: it needs no 32-bit Windows layer (none
; under a 64-bit-only Wine either).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Durevo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Durevo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Durevo"
RequestExecutionLevel admin
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Durevo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Durevo ${VERSION} setup"
VIAddVersionKey "CompanyName" "Durevo development group"
VIAddVersionKey "LegalCopyright" "(C) 2026 Durevo development group, MIT licence"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit registry and the shortcut for every user, in both halves.
!macro DurevoInit
  SetRegView 64
  SetShellVarContext all
!macroend
Function un.onInit
  !insertmacro DurevoInit
FunctionEnd

Section "Durevo" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/durevo.exe"
  File "${STAGE}/durevo-help.html"
  File "${STAGE}/durevo-help-keywords.html"
  File "${STAGE}/durevo-help-using.html"
  File "${STAGE}/guide.html"
  File "${STAGE}/glossary.dic"
  File "${STAGE}/sample.txt"
  File "${STAGE}/README.txt"
  File "${STAGE}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Durevo.lnk" "$INSTDIR\durevo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Durevo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Durevo development group"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\durevo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; For the user who installs: the program starts in the tray at login.
Section /o "Start Durevo at login (in the tray)" SecLogin
  WriteRegStr HKCU "${RUN_KEY}" "Durevo" '"$INSTDIR\durevo.exe" /tray'
SectionEnd

; After the sections, whose indexes it names.
Function .onInit
  !insertmacro DurevoInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/STARTATLOGIN" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecLogin}
  ${EndIf}
FunctionEnd

; The same files as installed. The user's settings (%APPDATA%\Durevo) are the
; user's and stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\Durevo.lnk"
  Delete "$INSTDIR\durevo.exe"
  Delete "$INSTDIR\durevo-help.html"
  Delete "$INSTDIR\durevo-help-keywords.html"
  Delete "$INSTDIR\durevo-help-using.html"
  Delete "$INSTDIR\guide.html"
  Delete "$INSTDIR\glossary.dic"
  Delete "$INSTDIR\sample.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only the value this program wrote: one naming another copy stays.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Durevo"
  ${If} $0 == '"$INSTDIR\durevo.exe" /tray'
    DeleteRegValue HKCU "${RUN_KEY}" "Durevo"
  ${EndIf}
SectionEnd

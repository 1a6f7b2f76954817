; kibra's installer for Windows, built by scripts/package-windows.sh with
; makensis. It installs for the current user only, without administrator
; rights, into that user's programs folder, with a Start-menu entry and an
; uninstaller that Apps & features lists.
;
; Defined on makensis's command line: VERSION (x.y.z), STAGE (the folder
; holding kibra.exe, LICENSE.txt and README.txt), ICON and OUTFILE.
;
; The uninstaller removes everything or changes nothing. While kibra runs
; (its window's class is always kibra.Form) it asks to close it: Retry
; closes kibra and goes on, Cancel leaves everything as it was; run
; silently (/S) it cancels. Exit statuses: 0 removed; 2 cancelled, kibra
; running; 3 kibra.exe could not be removed (held by another program),
; nothing removed.

; A 64-bit installer for the 64-bit program: it runs wherever kibra.exe does,
; under a 64-bit Wine too.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times go into the installer, so that two builds of one commit are
; the same bytes; installed files take the time they were installed.
SetDateSave off
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kibra"
!define WINDOW_CLASS "kibra.Form"

Name "kibra ${VERSION}"
OutFile "${OUTFILE}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\kibra"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "kibra"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "kibra ${VERSION} installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The last page offers to start kibra, ticked.
!define MUI_FINISHPAGE_RUN "$INSTDIR\kibra.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start kibra"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Before anything is removed: kibra closed, or the user's word to leave it.
Function un.onInit
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "kibra is running. It must be closed before it can be removed.$\n$\nRetry closes kibra and goes on; Cancel leaves kibra installed as it is." \
      /SD IDCANCEL IDRETRY close
    SetErrorLevel 2
    Quit
  close:
    ; Asked as its close box asks; given a few seconds to go.
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    StrCpy $1 0
    ${DoWhile} $1 < 50
      FindWindow $0 "${WINDOW_CLASS}"
      ${If} $0 == 0
        ${Break}
      ${EndIf}
      Sleep 100
      IntOp $1 $1 + 1
    ${Loop}
  ${Loop}
FunctionEnd

Section "kibra"
  ; The current user's Start menu, not every user's.
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/kibra.exe"
  File "${STAGE}/LICENSE.txt"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\kibra.lnk" "$INSTDIR\kibra.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "kibra"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The kibra developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kibra.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; What Apps & features shows as the size, in KiB: the installed folder's.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; kibra.exe first: where anything still holds it, nothing has been
  ; removed yet, and nothing is.
  Delete "$INSTDIR\kibra.exe"
  ${If} ${FileExists} "$INSTDIR\kibra.exe"
    MessageBox MB_OK|MB_ICONSTOP \
      "kibra.exe is in use and cannot be removed. Close kibra and run the uninstaller again; nothing was removed." \
      /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  Delete "$SMPROGRAMS\kibra.lnk"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

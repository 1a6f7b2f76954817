; kibra's installer for Windows, built by scripts/package-windows.sh with
; makensis. It installs for the current user only, without administrator
; rights, into that user's programs folder, with a Start-menu entry and an
; uninstaller that Apps & features lists.
;
; Defined on makensis's command line: VERSION (x.y.z), STAGE (the folder
; holding kibra.exe, LICENSE.txt and README.txt), ICON and OUTFILE.

; A 64-bit installer for the 64-bit program: it runs wherever kibra.exe does,
; under a 64-bit Wine too.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times go into the installer, so that two builds of one commit are
; the same bytes; installed files take the time they were installed.
SetDateSave off
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kibra"

Name "kibra ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\kibra"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "kibra"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "kibra ${VERSION} installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\kibra.lnk"
  Delete "$INSTDIR\kibra.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

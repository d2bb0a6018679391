; SPDX-FileCopyrightText: 2026 the Zorvath developers
; SPDX-License-Identifier: GPL-2.0-or-later

; The installer for Windows, made by ./windows.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=DIR -DFILES=LIST.nsh -DICON=ICO -DSIZE_KB=N
;            -DOUTFILE=SETUP.exe zorvath.nsi
; STAGE holds what the zip holds; LIST.nsh installs and removes its files one by one, so the
; uninstaller takes away what was installed and nothing else. Per user, without
; administrator rights, into the user's own programs folder; /S installs silently.
Unicode true
; 64-bit, since a 64-bit-only Wine cannot run a 32-bit installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvath"

Name "Zorvath"
Caption "Zorvath ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zorvath"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${STAGE}\COPYING"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Zorvath"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Zorvath installer"
VIAddVersionKey "CompanyName" "the Zorvath developers"
VIAddVersionKey "LegalCopyright" "GPL-2.0-or-later, 2026 the Zorvath developers"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!include "${FILES}"

Section "Zorvath"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Zorvath.lnk" "$INSTDIR\zorvath.exe" "" "$INSTDIR\zorvath.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zorvath"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Zorvath developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvath.exe,0"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The player's record and settings in AppData are theirs: they stay.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Zorvath.lnk"
    !insertmacro RemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

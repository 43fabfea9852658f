# The Windows package: modelmenu.exe beside data/, the way the menu expects them, since it
# opens data/ relative to its current folder.
#   cmake --build --preset windows --target package     (or, in the tree: cpack -G ZIP|NSIS)
# A zip always; an NSIS installer too where makensis is installed.

install(TARGETS modelmenu RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION data
        FILES_MATCHING PATTERN "*.diz" PATTERN "*.wrl")

# The values below reach the installer script exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME modelmenu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ЛОТМИРА")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D Модели - menu of animated 3D scenes of earth-moving machinery")
# The program file is stripped when it is linked.
set(CPACK_STRIP_FILES OFF)

set(CPACK_GENERATOR ZIP)
find_program(MAKENSIS makensis)
if(MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
endif()

# The installer: a Unicode one, so that the Russian names show right on any system, built for
# the program's own processor (the 64-bit program needs 64-bit Windows anyway).
set(title "3D Модели")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${title}")
set(CPACK_NSIS_PACKAGE_NAME "${title}")
set(CPACK_NSIS_DISPLAY_NAME "${title}")
set(CPACK_NSIS_INSTALLED_ICON_NAME modelmenu.exe)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
else()
    set(CPACK_NSIS_DEFINES "  Target x86-unicode")
endif()
# One name for the programs-list entry whatever the version, so that a new version finds the
# install it replaces.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY modelmenu)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# An earlier install is removed first, by its own uninstaller run silently where it lies (CPack's
# own way of doing this stops at a box, even a silent install, when that fails). When its folder
# is gone or its uninstaller fails, the new install takes its place: a silent one says so only in
# its log, one with pages asks first whether to go on. Run from elsewhere, so that the
# uninstaller can remove the install folder.
set(entry "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
string(CONCAT CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS
       "ReadRegStr $0 SHCTX \"${entry}\" \"UninstallString\"\n"
       "  StrCmp $0 \"\" earlier_done\n"
       "  StrCpy $0 $0 -1 1 ; without its quotes\n"
       "  StrLen $2 \"\\${CPACK_NSIS_UNINSTALL_NAME}.exe\"\n"
       "  StrCpy $3 $0 -$2\n"
       "  IfFileExists \"$0\" 0 earlier_gone\n"
       "  SetOutPath \"$TEMP\"\n"
       "  ClearErrors\n"
       "  ExecWait '\"$0\" /S _?=$3' $1\n"
       "  IfErrors earlier_failed\n"
       "  StrCmp $1 0 0 earlier_failed\n"
       "  ; Run where it lies, the uninstaller cannot remove itself.\n"
       "  Delete \"$0\"\n"
       "  RMDir \"$3\"\n"
       "  Goto earlier_done\n"
       "earlier_gone:\n"
       "  DetailPrint \"The earlier install in $3 is gone; its entry is replaced.\"\n"
       "  Goto earlier_done\n"
       "earlier_failed:\n"
       "  DetailPrint \"The earlier install in $3 could not be removed (code $1); installing over it.\"\n"
       "  MessageBox MB_YESNO|MB_ICONEXCLAMATION "
       "\"Прежнюю версию программы «${title}» в папке $3 удалить не удалось.$\\n$\\n"
       "Установить новую версию поверх неё?\" /SD IDYES IDYES earlier_done\n"
       "  Abort\n"
       "earlier_done:\n"
       "  SetOutPath \"$INSTDIR\"")
# The Start-menu shortcut starts the menu in its install folder, where data/ lies (a shortcut's
# working folder is the output path in force when it is made), with the program's icon.
set(shortcut "$SMPROGRAMS\\$STARTMENU_FOLDER\\${title}.lnk")
string(CONCAT CPACK_NSIS_CREATE_ICONS_EXTRA
       "  SetOutPath \"$INSTDIR\"\n"
       "  CreateShortCut \"${shortcut}\" \"$INSTDIR\\modelmenu.exe\" \"\" "
       "\"$INSTDIR\\modelmenu.exe\" 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${title}.lnk\"")

include(CPack)

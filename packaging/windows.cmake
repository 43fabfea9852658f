# The Windows package: modelmenu.exe beside data/, the way the menu expects them, since it
# opens data/ relative to its current folder.
#   cmake --build --preset windows --target package     (or, in the tree: cpack -G ZIP|NSIS)
# A zip always; an NSIS installer too where makensis is installed.

install(TARGETS modelmenu RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION data
        FILES_MATCHING PATTERN "*.diz" PATTERN "*.wrl")

# The values below reach the installer script exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
include(Identity.cmake)
# The program file is stripped when it is linked (Release and MinSizeRel builds).
set(CPACK_STRIP_FILES OFF)

set(CPACK_GENERATOR ZIP)
find_program(MAKENSIS makensis)
if(MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
endif()

# The installer: a Unicode one, so that the Russian names show right on any system, built for
# the program's own processor (the 64-bit program needs 64-bit Windows anyway).
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${MODELMENU_TITLE}")
set(CPACK_NSIS_PACKAGE_NAME "${MODELMENU_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${MODELMENU_TITLE}")
set(CPACK_NSIS_INSTALLED_ICON_NAME modelmenu.exe)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
else()
    set(CPACK_NSIS_DEFINES "  Target x86-unicode")
endif()
# The programs-list entry's name: the one it always had (CPack's default), the same for every
# version, so that a new version finds the install it replaces.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${MODELMENU_TITLE}")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# What becomes of an earlier install, silent or not.
set(earlier_install ${CMAKE_CURRENT_BINARY_DIR}/earlier-install.nsh)
configure_file(earlier-install.nsh.in ${earlier_install} @ONLY)
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!include /CHARSET=UTF8 \"${earlier_install}\"")
# The Start-menu shortcut starts the menu in its install folder, where data/ lies (a shortcut's
# working folder is the output path in force when it is made), with the program's icon.
set(shortcut "$SMPROGRAMS\\$STARTMENU_FOLDER\\${MODELMENU_TITLE}.lnk")
string(CONCAT CPACK_NSIS_CREATE_ICONS_EXTRA
       "  SetOutPath \"$INSTDIR\"\n"
       "  CreateShortCut \"${shortcut}\" \"$INSTDIR\\modelmenu.exe\" \"\" "
       "\"$INSTDIR\\modelmenu.exe\" 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${MODELMENU_TITLE}.lnk\"")

include(CPack)
# What the installer is made of besides the installed files, for a tree that builds it.
set(MODELMENU_INSTALLER_SCRIPTS ${PROJECT_BINARY_DIR}/CPackConfig.cmake ${earlier_install}
    PARENT_SCOPE)

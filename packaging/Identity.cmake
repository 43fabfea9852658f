# What both packages say of the program, from the identity written once in the top
# CMakeLists.txt. Their one-line summary runs on from the title, so it begins in lower case.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${MODELMENU_VENDOR}")
string(SUBSTRING "${MODELMENU_SUMMARY}" 0 1 first)
string(SUBSTRING "${MODELMENU_SUMMARY}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${MODELMENU_TITLE} - ${first}${rest}")

# The Windows build's ZIP: kolvex.exe, the README, the changes, and the
# manual and the licence as plain text with DOS line ends, all in one
# folder named for the version, so that unpacking it adds that folder and
# nothing else. Nothing to install: put the folder on the PATH.
include(${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake)
set(kolvex_manual_text ${CMAKE_CURRENT_BINARY_DIR}/KOLVEX.TXT)
kolvex_add_manual_text(kolvex_manual_text ${PROJECT_SOURCE_DIR}/docs/kolvex.1 ${kolvex_manual_text} Wi)

# The MIT licence's text holds no @ to replace.
set(kolvex_licence_text ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${kolvex_licence_text} @ONLY NEWLINE_STYLE CRLF)

install(TARGETS kolvex RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION .)
install(FILES ${kolvex_manual_text} ${kolvex_licence_text} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/FILES.BBS DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES TRUE)
include(${CMAKE_CURRENT_LIST_DIR}/AreasInstall.cmake)
include(CPack)

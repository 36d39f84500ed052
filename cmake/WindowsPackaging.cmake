# The Windows build's ZIP: kolvex.exe, the README, the changes, and the
# manual and the licence as plain text with DOS line ends, all in one
# folder named for the version, so that unpacking it adds that folder and,
# beside it, the FILE_ID.DIZ that BBS upload processors look for at the
# ZIP's root. Nothing to install: put the folder on the PATH.
include(${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FileIdDiz.cmake)
set(kolvex_windows_folder kolvex-${PROJECT_VERSION}-win64)
set(kolvex_manual_text ${CMAKE_CURRENT_BINARY_DIR}/KOLVEX.TXT)
kolvex_add_manual_text(kolvex_manual_text ${PROJECT_SOURCE_DIR}/docs/kolvex.1 ${kolvex_manual_text} Wi)

# The MIT licence's text holds no @ to replace.
set(kolvex_licence_text ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${kolvex_licence_text} @ONLY NEWLINE_STYLE CRLF)

install(TARGETS kolvex RUNTIME DESTINATION ${kolvex_windows_folder})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${kolvex_windows_folder})
install(FILES ${kolvex_manual_text} ${kolvex_licence_text} DESTINATION ${kolvex_windows_folder})
install(FILES ${PROJECT_SOURCE_DIR}/examples/FILES.BBS DESTINATION ${kolvex_windows_folder}/examples)
kolvex_add_file_id(kolvex_file_id "For 64-bit Windows 10 and later.")
install(FILES ${kolvex_file_id} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${kolvex_windows_folder})
# The folder is made by the install destinations, so that FILE_ID.DIZ can
# sit outside it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES TRUE)
include(${CMAKE_CURRENT_LIST_DIR}/AreasInstall.cmake)
include(CPack)

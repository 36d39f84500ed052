# The DOS build's ZIP: KOLVEX.EXE, the area batch file, the manual, the
# changes and the licence as DOS text (CR LF lines, ASCII, which code page
# 437 shows as it is, at most 80 columns) and the example list. Every name
# in it is an 8.3 name, the ZIP's own too, since it goes into file areas
# whose lists hold 8.3 names. All of it sits in one folder, KOLVEX, so
# that unpacking it adds that folder (PKUNZIP makes it with -d; without,
# it unpacks the files into the current directory) and, beside it, the
# FILE_ID.DIZ that upload processors look for at the ZIP's root.
# Nothing to install: put the folder on the PATH.
include(${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FileIdDiz.cmake)
set(kolvex_manual_text ${CMAKE_CURRENT_BINARY_DIR}/KOLVEX.TXT)
kolvex_add_manual_text(kolvex_manual_text ${PROJECT_SOURCE_DIR}/docs/kolvex.1 ${kolvex_manual_text} Do)

# None of these files holds an @VAR@ to replace. COMMAND.COM finds the
# labels of a batch file only in CR LF lines; CHANGELOG.md is not an 8.3
# name and is plain text already, so it goes as CHANGES.TXT.
set(kolvex_dos_texts LICENSE=LICENSE.TXT CHANGELOG.md=CHANGES.TXT scripts/kvareas.bat=KVAREAS.BAT)
foreach(pair IN LISTS kolvex_dos_texts)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  configure_file(${PROJECT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY
                 NEWLINE_STYLE CRLF)
endforeach()

install(TARGETS kolvex RUNTIME DESTINATION KOLVEX)
install(FILES ${kolvex_manual_text} ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT
              ${CMAKE_CURRENT_BINARY_DIR}/CHANGES.TXT ${CMAKE_CURRENT_BINARY_DIR}/KVAREAS.BAT
        DESTINATION KOLVEX)
install(FILES ${PROJECT_SOURCE_DIR}/examples/FILES.BBS DESTINATION KOLVEX/EXAMPLE)
kolvex_add_file_id(kolvex_file_id "For DOS 3.10 or later, on a 386 or later.")
install(FILES ${kolvex_file_id} DESTINATION .)

# KVX and the version's digits: KVX001.ZIP for 0.01.
string(REPLACE "." "" kolvex_version_digits ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME KVX${kolvex_version_digits})
string(LENGTH ${CPACK_PACKAGE_FILE_NAME} kolvex_zip_name_length)
if(kolvex_zip_name_length GREATER 8)
  message(FATAL_ERROR "${CPACK_PACKAGE_FILE_NAME}.ZIP is not an 8.3 name")
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# KOLVEX.EXE is an MZ image, which strip does not know: CPACK_STRIP_FILES
# stays off. CPack names the ZIP .zip, which DOS shows as .ZIP.
include(CPack)

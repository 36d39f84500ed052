# kolvex-areas, the run over every file area, installed beside kolvex with
# its manual page: the shell script and kolvex-areas(1) on Linux, the
# batch file and its manual as plain text in the Windows ZIP.
if(WIN32)
  set(kolvex_areas_manual_text ${CMAKE_CURRENT_BINARY_DIR}/KOLVEX-AREAS.TXT)
  kolvex_add_manual_text(kolvex_areas_manual_text ${PROJECT_SOURCE_DIR}/docs/kolvex-areas.1
                         ${kolvex_areas_manual_text} Wi)
  # cmd.exe finds its labels only in a batch file of CR LF lines, whatever
  # line ends the checkout has; the batch file holds no @VAR@ to replace.
  set(kolvex_areas_batch ${CMAKE_CURRENT_BINARY_DIR}/kolvex-areas.cmd)
  configure_file(${PROJECT_SOURCE_DIR}/scripts/kolvex-areas.cmd ${kolvex_areas_batch} @ONLY
                 NEWLINE_STYLE CRLF)
  install(PROGRAMS ${kolvex_areas_batch} DESTINATION ${kolvex_windows_folder})
  install(FILES ${kolvex_areas_manual_text} DESTINATION ${kolvex_windows_folder})
else()
  include(GNUInstallDirs)
  set(kolvex_areas_manual_page ${CMAKE_CURRENT_BINARY_DIR}/kolvex-areas.1.gz)
  add_custom_command(
    OUTPUT ${kolvex_areas_manual_page}
    COMMAND ${KOLVEX_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/kolvex-areas.1 > ${kolvex_areas_manual_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/kolvex-areas.1
    COMMENT "Compressing the kolvex-areas manual page")
  add_custom_target(kolvex_areas_manual_page ALL DEPENDS ${kolvex_areas_manual_page})
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/kolvex-areas DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${kolvex_areas_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

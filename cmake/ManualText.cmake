# A manual page set as plain text with CR LF lines, for a ZIP, in the
# register of its build (Wi for Windows, Do for DOS), made by the target
# named at every build.
function(kolvex_add_manual_text target page text register)
  find_program(KOLVEX_GROFF groff REQUIRED)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${KOLVEX_GROFF} -DPAGE=${page} -DREGISTER=${register}
            -DTEXT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/manual_as_text.cmake
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/manual_as_text.cmake
    COMMENT "Setting ${page} as plain text")
  add_custom_target(${target} ALL DEPENDS ${text})
endfunction()

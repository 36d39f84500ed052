# FILE_ID.DIZ, the description a BBS's upload processor takes from the root
# of a ZIP and puts into its own FILES.BBS: ASCII in CR LF lines, at most 10
# of at most 45 characters, the first naming the program and its version.
# Both ZIPs make it from docs/file_id.diz.in; only the line naming the
# system the ZIP's program runs on differs. tools/file-id-check.sh checks
# the form in each ZIP.
function(kolvex_add_file_id output_variable system)
  set(kolvex_diz_system ${system})
  set(file_id ${CMAKE_CURRENT_BINARY_DIR}/FILE_ID.DIZ)
  configure_file(${PROJECT_SOURCE_DIR}/docs/file_id.diz.in ${file_id} @ONLY NEWLINE_STYLE CRLF)
  set(${output_variable} ${file_id} PARENT_SCOPE)
endfunction()

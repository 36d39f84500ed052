# cmake -DSCRIPT=cmake/debian_changelog.cmake -DWORK=scratch-dir -P
# Each case is a CHANGELOG.md, the version being packaged and either the
# Debian changelog it must give or a piece of the message it must stop on.
set(maintainer "the KOLVEX project <maintainers@kolvex.invalid>")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

function(check_case name version markdown expected_output expected_error)
  set(input ${WORK}/${name}.md)
  set(output ${WORK}/${name}.changelog)
  file(WRITE ${input} "${markdown}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${input} -DVERSION=${version} "-DMAINTAINER=${maintainer}"
            -DOUTPUT=${output} -P ${SCRIPT}
    RESULT_VARIABLE status
    ERROR_VARIABLE error)
  if(expected_error STREQUAL "")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: stopped: ${error}")
      return()
    endif()
    file(READ ${output} written)
    if(NOT written STREQUAL expected_output)
      message(SEND_ERROR "${name}: wrote\n${written}\ninstead of\n${expected_output}")
    endif()
  else()
    # CMake wraps a message's text over lines of its own.
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    string(FIND "${error}" "${expected_error}" found)
    if(status EQUAL 0 OR found EQUAL -1)
      message(SEND_ERROR "${name}: status ${status}, \"${error}\", not \"${expected_error}\"")
    endif()
  endif()
endfunction()

# Two versions, newest first: the text above the first heading is no
# entry's, an item's further lines stay with it, a ";" or "[" in a line is
# kept, and each date's day of the week is its own (a leap day, and a
# January date, which counts from the year before).
check_case(two_versions 0.02
"# Changes in KOLVEX

Some words about this file.

## 0.02 (2027-01-05)

- A change; with a semicolon
  and [a bracket on its further line.
- Another change.

## 0.01 (2024-02-29)

- The first.
"
"kolvex (0.02) unstable; urgency=medium

  * A change; with a semicolon
    and [a bracket on its further line.
  * Another change.

 -- ${maintainer}  Tue, 05 Jan 2027 00:00:00 +0000

kolvex (0.01) unstable; urgency=medium

  * The first.

 -- ${maintainer}  Thu, 29 Feb 2024 00:00:00 +0000
" "")

check_case(newest_is_not_the_packaged_version 0.01 "## 0.02 (2027-01-05)\n\n- A change.\n" ""
           "the newest entry is 0.02, the packages are 0.01")
check_case(line_that_is_no_item 0.01 "## 0.01 (2026-12-24)\n\nA change.\n" ""
           ":3: neither a version's heading")
check_case(further_line_without_its_item 0.01 "## 0.01 (2026-12-24)\n\n  a further line\n" ""
           ":3: neither a version's heading")
check_case(no_heading 0.01 "# Changes\n\n- A change.\n" "" "no version's heading")
check_case(no_such_month 0.01 "## 0.01 (2026-13-01)\n\n- A change.\n" "" "no such date")

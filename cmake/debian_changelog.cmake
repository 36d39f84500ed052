# Makes the Debian changelog of the packages from CHANGELOG.md:
# cmake -DCHANGELOG=CHANGELOG.md -DVERSION=0.01 -DMAINTAINER="name <address>"
#       -DOUTPUT=changelog -P
# A line of CHANGELOG.md after its first entry's heading that is no heading,
# item or item's further line stops the build: a change a sysop should read
# never goes missing from the package unnoticed. So does a newest entry that
# is not the version being packaged.
file(READ ${CHANGELOG} rest)
set(debian "")
set(entries 0)
set(entry_close "")
set(line_number 0)
# Line by line without a CMake list, which would split a line at its ";"
# and keep one together across a "[".
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endif()
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    set(day_of_month ${CMAKE_MATCH_4})
    math(EXPR day "${day_of_month}")
    if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
      message(FATAL_ERROR "${CHANGELOG}:${line_number}: no such date: ${line}")
    endif()
    if(entries EQUAL 0 AND NOT version STREQUAL VERSION)
      message(FATAL_ERROR "${CHANGELOG}:${line_number}: the newest entry is ${version}, "
                          "the packages are ${VERSION}")
    endif()
    # The day of the week, which a Debian date carries and lintian checks
    # against the date (Sakamoto's method; 0 is Sunday).
    math(EXPR month_index "${month} - 1")
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    list(GET offsets ${month_index} month_offset)
    set(y ${year})
    if(month LESS 3)
      math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${month_offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${month_index} month_name)
    if(entries GREATER 0)
      string(APPEND debian "${entry_close}\n")
    endif()
    string(APPEND debian "kolvex (${version}) unstable; urgency=medium\n\n")
    set(entry_close
        "\n -- ${MAINTAINER}  ${weekday_name}, ${day_of_month} ${month_name} ${year} 00:00:00 +0000\n")
    math(EXPR entries "${entries} + 1")
  elseif(entries EQUAL 0 OR line STREQUAL "")
  elseif(line MATCHES "^- (.+)$")
    string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  [^ ]" AND debian MATCHES "\n  [* ] [^\n]*\n$")
    string(SUBSTRING "${line}" 2 -1 further)
    string(APPEND debian "    ${further}\n")
  else()
    message(FATAL_ERROR "${CHANGELOG}:${line_number}: neither a version's heading, "
                        "a change (- ...) nor its further line (indented by two blanks): ${line}")
  endif()
endwhile()
if(entries EQUAL 0)
  message(FATAL_ERROR "${CHANGELOG}: no version's heading (## VERSION (YYYY-MM-DD))")
endif()
file(WRITE ${OUTPUT} "${debian}${entry_close}")

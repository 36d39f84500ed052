# Installation layout and the Debian package.
if(KOLVEX_DOS)
  include(${CMAKE_CURRENT_LIST_DIR}/DosPackaging.cmake)
  return()
endif()
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
  return()
endif()
include(GNUInstallDirs)

find_program(KOLVEX_GZIP gzip REQUIRED)
set(kolvex_manual_page ${CMAKE_CURRENT_BINARY_DIR}/kolvex.1.gz)
add_custom_command(
  OUTPUT ${kolvex_manual_page}
  COMMAND ${KOLVEX_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/kolvex.1 > ${kolvex_manual_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/kolvex.1
  COMMENT "Compressing the manual page")
add_custom_target(kolvex_manual_page ALL DEPENDS ${kolvex_manual_page})

# The contact a distribution's users write to, in the packages' control
# file, changelog and copyright file alike.
set(kolvex_maintainer "the KOLVEX project <maintainers@kolvex.invalid>")

# A distribution's package says who may pass it on and what changed, in
# its own file forms: copyright from LICENSE, changelog from CHANGELOG.md.
set(kolvex_copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
add_custom_command(
  OUTPUT ${kolvex_copyright}
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          "-DCONTACT=${kolvex_maintainer}" -DOUTPUT=${kolvex_copyright}
          -P ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
  COMMENT "Writing the copyright file"
  VERBATIM)
set(kolvex_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_command(
  OUTPUT ${kolvex_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${kolvex_maintainer}"
          -DOUTPUT=${kolvex_changelog} -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND ${KOLVEX_GZIP} -9 -n -f ${kolvex_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the changelog"
  VERBATIM)
add_custom_target(kolvex_package_documents ALL DEPENDS ${kolvex_copyright} ${kolvex_changelog}.gz)

# lintian takes a program that needs no shared library for a mistake;
# kolvex is linked so on purpose (driver/CMakeLists.txt), and its package
# says why lintian may let it pass.
get_target_property(kolvex_link_options kolvex LINK_OPTIONS)
if("-static-pie" IN_LIST kolvex_link_options)
  # A static position-independent program is an ELF shared object that
  # names no library, which is what lintian looks for.
  set(kolvex_lintian_tag shared-library-lacks-prerequisites)
elseif("-static" IN_LIST kolvex_link_options)
  set(kolvex_lintian_tag statically-linked-binary)
endif()
if(kolvex_lintian_tag)
  set(kolvex_lintian_overrides ${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides/kolvex)
  file(CONFIGURE OUTPUT ${kolvex_lintian_overrides} @ONLY CONTENT
"# kolvex links the C and C++ run times in on purpose: with no shared
# library to load and bind, a start costs less than that of a dynamically
# linked /bin/true, and the one file is all the program needs.
kolvex: @kolvex_lintian_tag@ [usr/bin/kolvex]
")
  install(FILES ${kolvex_lintian_overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
endif()

install(TARGETS kolvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${kolvex_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/FILES.BBS
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${kolvex_copyright} ${kolvex_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${kolvex_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "removes the columns between file name and description in BBS FILES.BBS lists")
set(CPACK_PACKAGE_DESCRIPTION
    "KOLVEX tidies the FILES.BBS list of each file area of a bulletin-board
system. Every entry line keeps its 12-character file name and its
description from the column the sysop names; the size, date and other
columns between them are taken out. Further lines of a description are
copied as they are.

The result is written beside the list as FILES.$$$, and the list itself is
never written. A PC-style status screen shows the run and echoes every line
written. A failure is reported with its message and ends with status 255,
with every line written so far on the disk.

kolvex-areas trims the list of every file area below a directory in one
run, keeps each old list as FILES.BAK and waits for no key, so that it runs
from cron or a BBS's event scheduler.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A statically linked kolvex needs no library at all, and kolvex-areas only
# what every Debian system has (sh, coreutils, util-linux's setsid); a
# dynamically linked one needs the C library.
if(NOT kolvex_lintian_tag)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
endif()
# A cross-build is packaged for the machine it was built for.
if(CMAKE_CROSSCOMPILING)
  set(kolvex_debian_architectures aarch64=arm64 armv7l=armhf)
  foreach(pair IN LISTS kolvex_debian_architectures)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 processor)
    list(GET pair 1 architecture)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL processor)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
    endif()
  endforeach()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/AreasInstall.cmake)
include(CPack)

# Installation layout and the Debian package.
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

install(TARGETS kolvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${kolvex_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/FILES.BBS
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "the KOLVEX project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "removes the columns between file name and description in BBS FILES.BBS lists")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The C++ run time is linked in; the C library is all the program needs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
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
include(CPack)

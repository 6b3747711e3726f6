# Installing the tools and packaging them for Debian.
#
#   cmake --install BUILD --prefix PREFIX
#       PREFIX/bin/nelist, PREFIX/bin/nepeek
#       PREFIX/share/man/man1/nelist.1.gz, nepeek.1.gz
#       PREFIX/share/bash-completion/completions/nelist, nepeek
#   cpack -G DEB (in BUILD)
#       ne-tools_<version>_<arch>.deb with the same files under /usr
#
# The install rules install what is already built: `make install` and
# `make package` build the target ne_install_files first, so an install does
# not wait for the whole test suite to build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(NE_INSTALL_TOOLS nelist nepeek)

# The manual pages carry the package's version, filled in here. They are
# installed compressed with `gzip -9n`, as Debian policy asks (no file name
# or time stamp in the header, so the bytes depend on the page alone); man
# reads them the same from any prefix.
find_program(NE_GZIP gzip REQUIRED)
set(NE_MAN_PAGES)
foreach(tool IN LISTS NE_INSTALL_TOOLS)
  set(page ${PROJECT_BINARY_DIR}/man/${tool}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${tool}.1 ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${NE_GZIP} -9nkf ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${tool}.1"
    VERBATIM)
  list(APPEND NE_MAN_PAGES ${page}.gz)
endforeach()
add_custom_target(ne_man_pages ALL DEPENDS ${NE_MAN_PAGES})
add_custom_target(ne_install_files DEPENDS ${NE_INSTALL_TOOLS} ne_man_pages)

install(TARGETS ${NE_INSTALL_TOOLS} RUNTIME DESTINATION bin)
install(FILES ${NE_MAN_PAGES} DESTINATION share/man/man1)
foreach(tool IN LISTS NE_INSTALL_TOOLS)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/${tool}
          DESTINATION share/bash-completion/completions)
endforeach()

# The Debian package: both tools, their pages and completions under /usr.
# The programs are linked statically, so the package depends on nothing.
execute_process(
  COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE NE_DEB_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
if(NOT NE_DEB_ARCHITECTURE)
  set(NE_DEB_ARCHITECTURE unknown)
endif()

set(NE_PACKAGE_MAINTAINER "NE tools project" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ne-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "NE tools project")
set(CPACK_PACKAGE_CONTACT ${NE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "inspect 16-bit segmented (NE) executables of OS/2 1.x and Windows")
set(CPACK_PACKAGE_DESCRIPTION
    "Two command-line tools that read the headers and tables of segmented (NE)
executables: programs, DLLs and drivers of OS/2 1.x and Windows.
Each run reads one file, never changes it, and writes text.

nepeek writes a report for people: the header information, the DLLs the
file calls, the names it exports and a sorted list of the functions it
imports, imports by ordinal named from built-in tables of 23 system modules
and from import names files; with -impmake it writes such a file for a DLL.

nelist writes a tab-separated listing for scripts: header lines, entries,
segments, CodeView symbols, module references and relocations, or one
export-database line per named export, the file type or the module
description.

Both read damaged and hostile files safely: every read is bounds-checked
and no offset, count or length taken from a file is trusted.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${NE_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME "ne-tools_${PROJECT_VERSION}_${NE_DEB_ARCHITECTURE}.deb")
include(CPack)

# Installing the tools and the NE library, and packaging them for Debian.
#
#   cmake --install BUILD --prefix PREFIX
#     the tools (component tools):
#       PREFIX/bin/nelist, PREFIX/bin/nepeek
#       PREFIX/share/man/man1/nelist.1.gz, nepeek.1.gz
#       PREFIX/share/bash-completion/completions/nelist, nepeek
#     the library (component dev):
#       PREFIX/include/neformat/*.h, PREFIX/include/io/input_file.h
#       PREFIX/lib/libneformat.a
#       PREFIX/lib/pkgconfig/neformat.pc
#       PREFIX/lib/cmake/neformat/ (find_package(neformat): neformat::neformat)
#   cpack -G DEB (in BUILD)
#       ne-tools_<version>_<arch>.deb and libneformat-dev_<version>_<arch>.deb,
#       the same files under /usr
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
add_custom_target(ne_install_files DEPENDS ${NE_INSTALL_TOOLS} ne_man_pages neformat)

install(TARGETS ${NE_INSTALL_TOOLS} RUNTIME DESTINATION bin COMPONENT tools)
install(FILES ${NE_MAN_PAGES} DESTINATION share/man/man1 COMPONENT tools)
foreach(tool IN LISTS NE_INSTALL_TOOLS)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/${tool}
          DESTINATION share/bash-completion/completions COMPONENT tools)
endforeach()
# The JSON Schema of the objects both tools write, for validators and for
# tools that generate their readers from it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/ne-tools.schema.json DESTINATION share/ne-tools COMPONENT tools)

# The library: one archive that holds the io objects it reads files with,
# every header of neformat/ (each is public) and the one of io/ they
# include. Its users write #include "neformat/image.h", so the include
# folder is PREFIX/include and the headers keep their folders.
install(TARGETS neformat EXPORT neformat-targets ARCHIVE DESTINATION lib COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/neformat/ DESTINATION include/neformat COMPONENT dev
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/io/input_file.h DESTINATION include/io COMPONENT dev)

# Both descriptions of the library find the installed tree from their own
# place in it, so that `cmake --install --prefix` may put it anywhere: the
# .pc file through ${pcfiledir}, the CMake files through their own folder.
configure_file(${PROJECT_SOURCE_DIR}/cmake/neformat.pc.in ${PROJECT_BINARY_DIR}/neformat.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/neformat.pc DESTINATION lib/pkgconfig COMPONENT dev)

include(CMakePackageConfigHelpers)
set(NE_CMAKE_PACKAGE_DIR lib/cmake/neformat)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/neformat-config.cmake.in
  ${PROJECT_BINARY_DIR}/neformat-config.cmake INSTALL_DESTINATION ${NE_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/neformat-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/neformat-config.cmake ${PROJECT_BINARY_DIR}/neformat-config-version.cmake
        DESTINATION ${NE_CMAKE_PACKAGE_DIR} COMPONENT dev)
install(EXPORT neformat-targets NAMESPACE neformat:: DESTINATION ${NE_CMAKE_PACKAGE_DIR} COMPONENT dev)

# Two Debian packages, one per component, with their files under /usr:
# ne-tools (both tools, their pages and completions) and libneformat-dev
# (the library). The programs are linked statically and the library is an
# archive, so neither package depends on anything.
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
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Each description begins with its package's summary line. No summary is
# set for the whole project: CPack would put it before both.
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "inspect 16-bit segmented (NE) executables of OS/2 1.x and Windows
Two command-line tools that read the headers and tables of segmented (NE)
executables: programs, DLLs and drivers of OS/2 1.x and Windows.
They never change the files they read, and write text.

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
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "static library and headers to read 16-bit segmented (NE) executables
The C++20 library under the ne-tools programs: it opens an OS/2 1.x or
Windows NE executable and decodes its DOS and NE headers, segment table,
entry table, resident and non-resident names, module references, imported
names, resources and per-segment relocation records, each table with the
state of its bytes (whole, cut short, absent, too large, unreadable). Every
read goes through one bounds-checked reader, and no offset, count or length
taken from the file is trusted. It also names imports by ordinal of 23
OS/2 and Windows system modules from built-in tables.
.
The package holds libneformat.a, its headers, a pkg-config file (neformat)
and a CMake package (find_package(neformat), target neformat::neformat).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${NE_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ne-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_FILE_NAME "ne-tools_${PROJECT_VERSION}_${NE_DEB_ARCHITECTURE}.deb")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libneformat-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_FILE_NAME "libneformat-dev_${PROJECT_VERSION}_${NE_DEB_ARCHITECTURE}.deb")
include(CPack)

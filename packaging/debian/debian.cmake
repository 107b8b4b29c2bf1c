# The Debian package, made by `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does it). Its dependencies
# are computed from the programs by dpkg-shlibdeps.
set(DUREVO_MAINTAINER "Durevo development group <durevo@example.org>")
set(DUREVO_DEB_VERSION "${PROJECT_VERSION}-1")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/durevo)

# The documents Debian asks for in /usr/share/doc/durevo: the licence in its
# machine-readable form, the upstream changelog and the package's own.
string(TIMESTAMP DUREVO_DEB_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian @ONLY)
set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${debian_docs}
  COMMAND ${CMAKE_COMMAND} -DTOOL=cat -DSOURCE=${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz -DGZIP=${DUREVO_GZIP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/compress.cmake
  COMMAND ${CMAKE_COMMAND} -DTOOL=cat -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/changelog.gz -DGZIP=${DUREVO_GZIP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/compress.cmake
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the changelogs")
add_custom_target(debian_docs ALL DEPENDS ${debian_docs})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
# The package's own files only where the package puts them.
set(debian_layout OFF)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(debian_layout ON)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${doc_dir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME durevo)
set(CPACK_PACKAGE_VENDOR "Durevo development group")
set(CPACK_PACKAGE_CONTACT "${DUREVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard translator with Shift-JIS dictionaries")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The long description; CPack puts the summary first and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Durevo rewrites text with a dictionary of search strings and replacements:
at each position the longest search string that begins there is replaced,
and Shift-JIS double-byte characters are never split.

The durevo command translates a file, checks a dictionary and traces a
translation; its manual pages and a sample Japanese-English glossary come
with it.")
if(TARGET durevo-qt)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

durevo-qt, in the applications menu as Durevo, translates the clipboard on
X11 and Wayland desktops.")
  # It shows Japanese menus (boxes without a Japanese font), runs as a Wayland
  # client through Qt's Wayland plugin, and watches, writes and pastes through
  # wl-clipboard and wtype there: none of them is a library it links.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-japanese-gothic, qt6-wayland, wl-clipboard, wtype")
endif()
# The sample glossary and text are Shift-JIS on purpose: that is the format.
if(debian_layout)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME durevo)
endif()
include(CPack)

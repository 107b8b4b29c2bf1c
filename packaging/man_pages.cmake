# The manual pages durevo(1), durevo(5) and, with the desktop program,
# durevo-qt(1), built with scdoc from docs/man and installed compressed, as
# Debian keeps them.
find_program(DUREVO_SCDOC scdoc)
find_program(DUREVO_GZIP gzip)
if(NOT DUREVO_SCDOC OR NOT DUREVO_GZIP)
  message(WARNING "scdoc or gzip not found: the manual pages are not built or installed")
  return()
endif()

set(man_outputs)
set(pages durevo.1 durevo.5)
if(TARGET durevo-qt)
  list(APPEND pages durevo-qt.1)
endif()
foreach(page ${pages})
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.scd)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  # The page's header carries the version.
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.scd ${source} @ONLY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${DUREVO_SCDOC} -DSOURCE=${source} -DOUTPUT=${output} -DGZIP=${DUREVO_GZIP}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/compress.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/compress.cmake
    COMMENT "Building the manual page ${page}")
  list(APPEND man_outputs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})

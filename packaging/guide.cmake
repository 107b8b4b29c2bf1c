# The user's guide, docs/guide.md made into one HTML page at build time
# (packaging/guide_html.py, over Python-Markdown) and installed as
# share/durevo/guide.html, where durevo-qt's Help opens it. The Windows
# download gets the same page from scripts/package.sh.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DUREVO_GUIDE_PYTHON "")
foreach(python ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${python} -c "import markdown" RESULT_VARIABLE no_markdown OUTPUT_QUIET ERROR_QUIET)
  if(no_markdown EQUAL 0)
    set(DUREVO_GUIDE_PYTHON ${python})
    break()
  endif()
endforeach()
if(NOT DUREVO_GUIDE_PYTHON)
  message(WARNING "Python-Markdown not found (python3-markdown): the user's guide is not built or installed")
  return()
endif()
set(guide_output ${CMAKE_CURRENT_BINARY_DIR}/guide.html)
add_custom_command(
  OUTPUT ${guide_output}
  COMMAND ${DUREVO_GUIDE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/guide_html.py ${PROJECT_SOURCE_DIR}/docs/guide.md
          ${guide_output} ${PROJECT_VERSION}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide.md ${CMAKE_CURRENT_LIST_DIR}/guide_html.py
  COMMENT "Building the user's guide")
add_custom_target(user_guide ALL DEPENDS ${guide_output})
install(FILES ${guide_output} DESTINATION ${CMAKE_INSTALL_DATADIR}/durevo)

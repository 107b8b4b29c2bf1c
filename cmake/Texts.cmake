# durevo_texts(TARGET SOURCE): turns a UTF-8 text table into a header of CP932
# byte strings named after the table's file and folder (shell/shell_texts.txt
# -> "shell/shell_texts.h", included by that path like any other header).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(durevo_texts target source)
  get_filename_component(name ${source} NAME_WE)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(out_dir ${CMAKE_BINARY_DIR}/generated/${folder})
  set(out ${out_dir}/${name}.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/gen_cp932.py
            ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/gen_cp932.py
    COMMENT "Generating CP932 texts ${folder}/${name}.h")
  target_sources(${target} PRIVATE ${out})
  # A table may be a library of its own, with no code: its readers still wait
  # for the header.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${CMAKE_BINARY_DIR}/generated)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  endif()
endfunction()

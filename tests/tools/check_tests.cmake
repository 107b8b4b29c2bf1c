# Tests of durevo check and durevo trace, included from this folder's CMakeLists.txt.
add_executable(check_tests
  check_test.cpp)
target_compile_definitions(check_tests PRIVATE DUREVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(check_tests PRIVATE durevo_tool_support GTest::gtest_main)
gtest_discover_tests(check_tests)

# The command itself: its JSON output parsed, and traces of small texts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME check_json COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/check_json_test.py
                                 $<TARGET_FILE:durevo> ${PROJECT_SOURCE_DIR})
add_test(NAME trace COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/trace_test.py
                            $<TARGET_FILE:durevo> ${PROJECT_SOURCE_DIR})

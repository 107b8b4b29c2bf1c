# The version header: durevo_version.h, from the one version number given in
# project(), for every target that links the INTERFACE target durevo_version.
set(DUREVO_VERSION_DIR ${PROJECT_BINARY_DIR}/version)
configure_file(${PROJECT_SOURCE_DIR}/cmake/durevo_version.h.in ${DUREVO_VERSION_DIR}/durevo_version.h @ONLY)
add_library(durevo_version INTERFACE)
target_include_directories(durevo_version INTERFACE ${DUREVO_VERSION_DIR})

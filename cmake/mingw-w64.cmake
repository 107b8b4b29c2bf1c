# Toolchain for the Windows build: Debian's MinGW-w64 cross compiler for 64-bit
# Windows, with its own Windows headers and its resource compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DUREVO_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Target triplet of the MinGW-w64 tools")
set(CMAKE_C_COMPILER ${DUREVO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${DUREVO_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${DUREVO_MINGW_PREFIX}-windres)

# Look for libraries and headers in the target's tree only; programs (python3
# for the text tables) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${DUREVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no MinGW runtime DLLs to carry along.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

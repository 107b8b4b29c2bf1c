# Writes a C++ source that holds files as bytes, for the simulated desktop to
# read the program's resource script from: cmake -DOUT=x.cpp -DFUNC=name
# -DMAIN=script -DFILES="a;b" -P embed.cmake
set(body "// Generated from the resource script and its headers; do not edit.\n#include \"platform/sim/desktop.h\"\n\nsim::ResourceSet ${FUNC}()\n{\n    sim::ResourceSet set;\n")
get_filename_component(main_name ${MAIN} NAME)
string(APPEND body "    set.main = \"${main_name}\";\n")
foreach(f ${FILES})
  get_filename_component(name ${f} NAME)
  file(READ ${f} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "    {\n        static const char bytes[] = {${bytes} 0};\n")
  string(APPEND body "        set.files[\"${name}\"] = std::string(bytes, sizeof bytes - 1);\n    }\n")
endforeach()
string(APPEND body "    return set;\n}\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

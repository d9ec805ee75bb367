# Keeps a build folder small: most of a debug build's size is DWARF, stored three times (in each
# object, again in each static library, again in every program linked from them).
#  - Debug sections are zlib-compressed (-gz) by the compiler and the linker: gdb, addr2line and the
#    sanitizers' symbolizer read them as they are, and a folder shrinks to about a third.
#  - Static libraries are thin archives: they list their objects instead of copying them.
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(CMAKE_REQUIRED_FLAGS "-g -gz")
check_cxx_source_compiles("int main() { return 0; }" ASKISI_HAVE_GZ)
unset(CMAKE_REQUIRED_FLAGS)
check_linker_flag(CXX "-gz" ASKISI_HAVE_LINK_GZ)
if(ASKISI_HAVE_GZ AND ASKISI_HAVE_LINK_GZ)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

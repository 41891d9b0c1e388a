# A release build gives the same bytes from any folder and on any day: no
# source or build path reaches the objects (__FILE__, debug sections), and
# the Windows linker writes no time into the image headers.
option(RIDTOOL_RELEASE "Build the executables for a release package" OFF)
if(RIDTOOL_RELEASE)
  # The build folder last: it lies inside the source folder, and the last match counts.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

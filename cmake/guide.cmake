# The authors' guide in both languages as HTML pages (docs/authoring.md and
# docs/authoring.cs.md, converted by Debian's cmark-gfm at build time) with
# its pictures, the example files it works with, and on Windows the .bat that
# opens the editor with a double click. In the archive the guide lies in
# navod/ and the examples in priklady/, so that the game folder stays tidy and
# init, which lists the *.mjo of the game folder itself, lists no example.
find_program(RIDTOOL_CMARK cmark-gfm)
# The access word the guide's sources name; the pages name this build's.
set(guide_source_access_code k7tWe4ra8)
set(guide_dir ${CMAKE_BINARY_DIR}/packaging/navod)
set(examples_dir ${CMAKE_BINARY_DIR}/packaging/priklady)
file(MAKE_DIRECTORY ${guide_dir} ${examples_dir})

set(RIDTOOL_GUIDE)
if(RIDTOOL_CMARK)
  set(pictures)
  foreach(page "authoring.cs.md|navod.html|cs" "authoring.md|guide.html|en")
    string(REPLACE "|" ";" parts "${page}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    list(GET parts 2 lang)
    set(source ${CMAKE_SOURCE_DIR}/docs/${source})
    add_custom_command(OUTPUT ${guide_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${guide_dir}/${name} -DCMARK=${RIDTOOL_CMARK}
              -DPAGE_LANG=${lang} -DACCESS_CODE=${RIDTOOL_ACCESS_CODE}
              -DSOURCE_ACCESS_CODE=${guide_source_access_code} -P ${CMAKE_SOURCE_DIR}/cmake/guide-page.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/guide-page.cmake VERBATIM)
    list(APPEND RIDTOOL_GUIDE ${guide_dir}/${name})
    # The pictures the page shows, from docs/.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "!\\[[^]]*\\]\\([^)]+\\.png\\)")
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\.png\\)" shown "${line}")
      foreach(s IN LISTS shown)
        string(REGEX REPLACE ".*\\(([^)]+)\\)$" "\\1" picture "${s}")
        list(APPEND pictures ${CMAKE_SOURCE_DIR}/docs/${picture})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES pictures)
  list(SORT pictures)
  add_custom_target(ridtool_guide ALL DEPENDS ${RIDTOOL_GUIDE})
  list(APPEND RIDTOOL_GUIDE ${pictures})
elseif(RIDTOOL_RELEASE)
  message(FATAL_ERROR "A release carries the authors' guide as HTML: install cmark-gfm (./dev package does)")
else()
  message(STATUS "The authors' guide is not made into pages: no cmark-gfm")
endif()

# The examples. In the zip the text files have CRLF line ends: Notepad of
# Windows XP shows a file of LF line ends as one line.
file(GLOB example_sources ${CMAKE_SOURCE_DIR}/docs/examples/*)
list(SORT example_sources)
set(RIDTOOL_EXAMPLES)
foreach(source IN LISTS example_sources)
  get_filename_component(name ${source} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} content)
  if(WIN32 AND name MATCHES "\\.txt$")
    string(REPLACE "\n" "\r\n" content "${content}")
  endif()
  file(WRITE ${examples_dir}/${name}.new "${content}")
  file(COPY_FILE ${examples_dir}/${name}.new ${examples_dir}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${examples_dir}/${name}.new)
  list(APPEND RIDTOOL_EXAMPLES ${examples_dir}/${name})
endforeach()

# The editor with a double click: a shortcut would count among the *.lnk
# files that init lists, a .bat does not. It carries the build's access word,
# which the users' texts name anyway.
set(RIDTOOL_EDITOR_BAT)
if(WIN32)
  # The word stands bare on the .bat's command line: cmd would read %, &, ^,
  # quotes or blanks in it otherwise.
  if(NOT RIDTOOL_ACCESS_CODE MATCHES "^[A-Za-z0-9_.-]+$")
    message(FATAL_ERROR "RIDTOOL_ACCESS_CODE \"${RIDTOOL_ACCESS_CODE}\" cannot stand in ridtool-editor.bat: letters, digits, _ . - only")
  endif()
  set(bat ${CMAKE_BINARY_DIR}/packaging/ridtool-editor.bat)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/ridtool-editor.bat.in)
  file(READ ${CMAKE_SOURCE_DIR}/packaging/ridtool-editor.bat.in content)
  string(REPLACE "@RIDTOOL_ACCESS_CODE@" "${RIDTOOL_ACCESS_CODE}" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${bat}.new "${content}")
  file(COPY_FILE ${bat}.new ${bat} ONLY_IF_DIFFERENT)
  file(REMOVE ${bat}.new)
  set(RIDTOOL_EDITOR_BAT ${bat})
endif()

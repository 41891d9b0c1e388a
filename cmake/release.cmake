# What a release carries: the version (the project's, set once in the top
# CMakeLists), the version resources of the Windows executables, the install
# rules and the archives that ./dev package makes with CPack.
set(RIDTOOL_AUTHORS "The ridtool authors")
set(RIDTOOL_COPYRIGHT "Copyright (C) 2026 ${RIDTOOL_AUTHORS}")

target_compile_definitions(ridlayout_command PRIVATE RIDTOOL_VERSION="${PROJECT_VERSION}")

# On Linux the authors' command carries its C++ run-time as the tool does, so
# that the archive needs from the system only the C library (and FLTK with X11
# for the editor's window).
if(NOT WIN32)
  target_link_options(ridlayout_command PRIVATE -static-libstdc++ -static-libgcc)
endif()

# A link map beside each executable of a release build: the notices are held
# against what it shows was linked (tests/package/notices.sh).
if(RIDTOOL_RELEASE)
  foreach(target ridtool ridlayout_command ridtool_window)
    if(TARGET ${target})
      target_link_options(${target} PRIVATE "-Wl,-Map=$<TARGET_FILE:${target}>.map")
    endif()
  endforeach()
endif()

# A release build has no build folder to fall back on for the window module:
# the module lies beside the tool.
if(RIDTOOL_RELEASE AND TARGET ridwindow)
  get_target_property(defs ridwindow COMPILE_DEFINITIONS)
  if(defs)
    list(FILTER defs EXCLUDE REGEX "^RIDTOOL_WINDOW_MODULE_DIR=")
    set_property(TARGET ridwindow PROPERTY COMPILE_DEFINITIONS "${defs}")
  endif()
endif()

# The version resources, compiled here by mingw-w64's windres straight to an
# object, so that none of the C++ flags reach the resource compiler.
if(WIN32)
  if(NOT CMAKE_RC_COMPILER)
    message(FATAL_ERROR "The Windows build needs the resource compiler ${RIDTOOL_MINGW_PREFIX}-windres")
  endif()
  foreach(exe "ridtool|ridtool|Rid Oruvu: the game's file work and the layout editor"
              "ridlayout_command|ridlayout|Rid Oruvu: the layout authors' command")
    string(REPLACE "|" ";" parts "${exe}")
    list(GET parts 0 target)
    list(GET parts 1 RC_NAME)
    list(GET parts 2 RC_DESCRIPTION)
    set(RC_FILENAME ${RC_NAME}.exe)
    set(rc ${CMAKE_BINARY_DIR}/packaging/${RC_NAME}.rc)
    set(obj ${CMAKE_BINARY_DIR}/packaging/${RC_NAME}-version.obj)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${obj}
      DEPENDS ${rc} VERBATIM)
    add_custom_target(${RC_NAME}_version_resource DEPENDS ${obj})
    add_dependencies(${target} ${RC_NAME}_version_resource)
    target_link_libraries(${target} PRIVATE ${obj})
  endforeach()
endif()

# The texts that lie beside the executables. On Windows they are read in
# Notepad: CRLF line ends, and the Czech one in the code page of Czech
# Windows, 1250, which is the one Notepad reads a file without a byte order
# mark in.
set(text_dir ${CMAKE_BINARY_DIR}/packaging/texts)
file(MAKE_DIRECTORY ${text_dir})
set(RIDTOOL_TEXTS)
foreach(text "LICENSE|ridtool-LICENSE.txt" "NOTICE|ridtool-THIRD-PARTY.txt"
             "packaging/README.txt|ridtool-README.txt" "packaging/CTIMNE.txt|ridtool-CTIMNE.txt")
  string(REPLACE "|" ";" parts "${text}")
  list(GET parts 0 source)
  list(GET parts 1 name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  file(READ ${CMAKE_SOURCE_DIR}/${source} content)
  if(WIN32 AND name STREQUAL "ridtool-CTIMNE.txt")
    execute_process(COMMAND iconv -f UTF-8 -t CP1250 ${CMAKE_SOURCE_DIR}/${source}
      OUTPUT_VARIABLE content RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${source} does not go into code page 1250")
    endif()
  endif()
  # The users' texts name the version and the editor's access word of this build.
  string(REPLACE "@RIDTOOL_VERSION@" "${PROJECT_VERSION}" content "${content}")
  string(REPLACE "@RIDTOOL_ACCESS_CODE@" "${RIDTOOL_ACCESS_CODE}" content "${content}")
  if(WIN32)
    string(REPLACE "\n" "\r\n" content "${content}")
  endif()
  file(WRITE ${text_dir}/${name}.new "${content}")
  file(COPY_FILE ${text_dir}/${name}.new ${text_dir}/${name} ONLY_IF_DIFFERENT)
  list(APPEND RIDTOOL_TEXTS ${text_dir}/${name})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/guide.cmake)

# cmake --install: the tool into the game folder the user names, the authors'
# command onto the PATH (bin/), the texts into the documentation folder.
include(GNUInstallDirs)
set(RIDTOOL_GAME_DIR "" CACHE PATH "The game folder that cmake --install puts the tool into (empty: the tool is not installed)")
install(TARGETS ridlayout_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT authors)
install(FILES ${RIDTOOL_TEXTS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT authors)
install(FILES ${RIDTOOL_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR}/navod COMPONENT authors)
install(FILES ${RIDTOOL_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/priklady COMPONENT authors)
if(RIDTOOL_GAME_DIR)
  install(TARGETS ridtool RUNTIME DESTINATION ${RIDTOOL_GAME_DIR} COMPONENT game)
  if(TARGET ridtool_window)
    install(TARGETS ridtool_window LIBRARY DESTINATION ${RIDTOOL_GAME_DIR} COMPONENT game)
  endif()
  install(FILES ${RIDTOOL_TEXTS} ${RIDTOOL_EDITOR_BAT} DESTINATION ${RIDTOOL_GAME_DIR} COMPONENT game)
else()
  install(CODE "message(STATUS \"The tool goes into a game folder: configure with -DRIDTOOL_GAME_DIR=<folder>\")"
          COMPONENT game)
endif()

# The archive: every file in its top folder, unpacked straight into the game
# folder. Its own component, left out of a plain cmake --install.
install(TARGETS ridtool ridlayout_command RUNTIME DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
if(TARGET ridtool_window)
  install(TARGETS ridtool_window LIBRARY DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
endif()
install(FILES ${RIDTOOL_TEXTS} ${RIDTOOL_EDITOR_BAT} DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${RIDTOOL_GUIDE} DESTINATION navod COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES ${RIDTOOL_EXAMPLES} DESTINATION priklady COMPONENT archive EXCLUDE_FROM_ALL)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()
set(CPACK_PACKAGE_NAME ridtool)
set(CPACK_PACKAGE_VENDOR "${RIDTOOL_AUTHORS}")
set(CPACK_PACKAGE_FILE_NAME ridtool-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Only the archive's component, into the top of the archive.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};ridtool;archive;/")
set(CPACK_STRIP_FILES ON)
# CPack's archives carry the packing user's name and id and the time of
# packing; the script writes them again from CPack's staging, in a fixed order
# with fixed owners and the commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_RIDTOOL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE CPACK_RIDTOOL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package-archive.cmake)
include(CPack)

# Run by CPack once it has made the archive: writes the archive again from
# CPack's staging so that two packings of one commit give the same bytes.
# CPack's own archive holds the packing user's name and id, the packing time
# and the files in the order the file system lists them.
# Every file gets the commit's time (SOURCE_DATE_EPOCH); the names are sorted
# byte by byte; the owner is 0 in the tarball, and the zip carries no owner.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch "${CPACK_RIDTOOL_SOURCE_DATE_EPOCH}")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the archive's files: set SOURCE_DATE_EPOCH")
endif()

set(staging "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files RELATIVE "${staging}" LIST_DIRECTORIES false "${staging}/*")
list(SORT files)
foreach(f IN LISTS files)
  execute_process(COMMAND touch -h -d @${epoch} "${staging}/${f}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${package}")
  if(package MATCHES "\\.zip$")
    # DOS times are local times: packed in UTC, they read the same everywhere.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 zip -q -X -9 "${package}" -- ${files}
      WORKING_DIRECTORY "${staging}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND tar --format=ustar --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
                            --no-recursion -cf - -- ${files}
                    COMMAND gzip -9 -n
      WORKING_DIRECTORY "${staging}" OUTPUT_FILE "${package}" COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(FATAL_ERROR "No deterministic writer for ${package}")
  endif()
  message(STATUS "ridtool: ${package} written again from ${staging} at ${epoch}")
endforeach()

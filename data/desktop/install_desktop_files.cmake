# Installs share/applications/org.vellumarine.vrem.desktop from the template of that name beside
# this script, with Exec naming the installed executable, and the thumbnailer entry
# share/thumbnailers/vrem.thumbnailer. Both list the MIME types vrem-cli's list of file formats
# gives ("vrem-cli formats --mime-types"). Runs at install time, when the prefix is final:
#   install(SCRIPT data/desktop/install_desktop_files.cmake)
# or by hand: cmake -DCMAKE_INSTALL_PREFIX=/usr/local -P install_desktop_files.cmake
# VREM_BINDIR and VREM_DATADIR may be set before it (defaults "bin" and "share"), VREM_CLI (the
# vrem-cli to ask, default the installed one) or VREM_MIME_TYPES itself; DESTDIR is honoured for
# the files' place but kept out of the Exec path.

# The editor's desktop id; the per-user association and the metainfo use the same name.
set(entry org.vellumarine.vrem.desktop)

if(NOT DEFINED VREM_BINDIR)
  set(VREM_BINDIR bin)
endif()
if(NOT DEFINED VREM_DATADIR)
  set(VREM_DATADIR share)
endif()

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(exe "${prefix}/${VREM_BINDIR}/vrem")

# A line break cannot stand in an Exec line.
if(exe MATCHES "[\n\r\t]")
  message(FATAL_ERROR "${entry}: the install path cannot be written in a desktop entry: ${exe}")
endif()

# The Exec quoting of the desktop entry rules: inside double quotes, ", `, $ and \ take a
# backslash; then % is doubled for the field codes; then every backslash is doubled again for
# the string escapes of the value. Always quoted, so no prefix can split or redirect the command.
# The thumbnailer entry's Exec is read by the same rules.
function(exec_argument path out)
  set(arg "${path}")
  string(REPLACE [[\]] [[\\]] arg "${arg}")
  string(REPLACE [["]] [[\"]] arg "${arg}")
  string(REPLACE [[`]] [[\`]] arg "${arg}")
  string(REPLACE [[$]] [[\$]] arg "${arg}")
  set(arg "\"${arg}\"")
  string(REPLACE [[%]] [[%%]] arg "${arg}")
  string(REPLACE [[\]] [[\\]] arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()
exec_argument("${exe}" VREM_EXEC)
# The thumbnailer is found by its installed path too, not through a PATH the file manager's
# session may not have.
set(cli "${prefix}/${VREM_BINDIR}/vrem-cli")
exec_argument("${cli}" VREM_CLI_EXEC)
string(REPLACE [[\]] [[\\]] VREM_CLI_PATH "${cli}")

if(NOT DEFINED VREM_MIME_TYPES)
  if(NOT DEFINED VREM_CLI)
    set(VREM_CLI "$ENV{DESTDIR}${prefix}/${VREM_BINDIR}/vrem-cli")
  endif()
  execute_process(COMMAND "${VREM_CLI}" formats --mime-types OUTPUT_VARIABLE VREM_MIME_TYPES
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR VREM_MIME_TYPES STREQUAL "")
    message(FATAL_ERROR "${entry}: cannot ask ${VREM_CLI} for the MIME types: ${status}")
  endif()
endif()

set(target_dir "$ENV{DESTDIR}${prefix}/${VREM_DATADIR}/applications")
file(MAKE_DIRECTORY "${target_dir}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/${entry}.in" "${target_dir}/${entry}" @ONLY)
message(STATUS "Installing: ${target_dir}/${entry}")

# File managers draw thumbnails of icons and cursors with vrem-cli.
set(thumbnailers "$ENV{DESTDIR}${prefix}/${VREM_DATADIR}/thumbnailers")
file(MAKE_DIRECTORY "${thumbnailers}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/../thumbnailers/vrem.thumbnailer.in" "${thumbnailers}/vrem.thumbnailer" @ONLY)
message(STATUS "Installing: ${thumbnailers}/vrem.thumbnailer")

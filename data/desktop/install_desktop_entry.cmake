# Installs share/applications/vrem.desktop from vrem.desktop.in beside this script, with Exec
# naming the installed executable. Runs at install time, when the prefix is final:
#   install(SCRIPT data/desktop/install_desktop_entry.cmake)
# or by hand: cmake -DCMAKE_INSTALL_PREFIX=/usr/local -P install_desktop_entry.cmake
# VREM_BINDIR and VREM_DATADIR may be set before it (defaults "bin" and "share"); DESTDIR is
# honoured for the file's place but kept out of the Exec path.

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
  message(FATAL_ERROR "vrem.desktop: the install path cannot be written in a desktop entry: ${exe}")
endif()

# The Exec quoting of the desktop entry rules: inside double quotes, ", `, $ and \ take a
# backslash; then % is doubled for the field codes; then every backslash is doubled again for
# the string escapes of the value. Always quoted, so no prefix can split or redirect the command.
set(arg "${exe}")
string(REPLACE [[\]] [[\\]] arg "${arg}")
string(REPLACE [["]] [[\"]] arg "${arg}")
string(REPLACE [[`]] [[\`]] arg "${arg}")
string(REPLACE [[$]] [[\$]] arg "${arg}")
set(arg "\"${arg}\"")
string(REPLACE [[%]] [[%%]] arg "${arg}")
string(REPLACE [[\]] [[\\]] VREM_EXEC "${arg}")

set(target_dir "$ENV{DESTDIR}${prefix}/${VREM_DATADIR}/applications")
file(MAKE_DIRECTORY "${target_dir}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/vrem.desktop.in" "${target_dir}/vrem.desktop" @ONLY)
message(STATUS "Installing: ${target_dir}/vrem.desktop")

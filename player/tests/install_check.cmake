# Installs the build tree into PREFIX and checks the player's part of it:
# the program runs from there, its themes lie where it looks for them, the
# menu entry names its icon and types, and the shared MIME database built
# from the installed package maps ".vpl" and ".vil" to those types.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

include(GNUInstallDirs)
foreach(path
    ${CMAKE_INSTALL_BINDIR}/lumivista
    ${CMAKE_INSTALL_LIBDIR}/lumivista/IconsBlue.so
    ${CMAKE_INSTALL_LIBDIR}/lumivista/IconsAmber.so
    ${CMAKE_INSTALL_DATADIR}/applications/lumivista.desktop
    ${CMAKE_INSTALL_DATADIR}/mime/packages/lumivista.xml
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps/lumivista.png
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps/lumivista.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ ${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/lumivista.desktop desktop)
foreach(line "Exec=lumivista %F" "Icon=lumivista"
    "MimeType=application/x-lumivista-selection-playlist;application/x-lumivista-video-list;")
  string(FIND "${desktop}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lumivista.desktop lacks '${line}'")
  endif()
endforeach()

find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${PREFIX}/${CMAKE_INSTALL_DATADIR}/mime RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-mime-database refused the package: ${result}")
  endif()
  file(READ ${PREFIX}/${CMAKE_INSTALL_DATADIR}/mime/globs2 globs)
  foreach(pair "application/x-lumivista-selection-playlist:*.vpl" "application/x-lumivista-video-list:*.vil")
    string(FIND "${globs}" "${pair}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the MIME database has no '${pair}'")
    endif()
  endforeach()
endif()

# The installed program runs (the library from the install tree, or from the
# build tree while the library installs nothing).
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${CMAKE_INSTALL_LIBDIR}:${BUILD_DIR}/bin")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PREFIX}/${CMAKE_INSTALL_BINDIR}/lumivista --version
  RESULT_VARIABLE result OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "^Lumivista [0-9]")
  message(FATAL_ERROR "the installed lumivista --version gave ${result}: ${version}")
endif()

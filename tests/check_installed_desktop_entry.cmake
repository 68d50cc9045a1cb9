# Installs the program into a staging folder and validates the desktop entry,
# the AppStream metainfo and the icons that land there.
set(stage ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(entry ${stage}/share/applications/com.quorixos.desktop.desktop)
execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE valid OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT valid EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
set(metainfo ${stage}/share/metainfo/com.quorixos.desktop.metainfo.xml)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo} RESULT_VARIABLE valid OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT valid EQUAL 0 OR NOT out MATCHES "Validation was successful\\.\n*$")
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
file(READ ${metainfo} metainfo_text)
if(NOT metainfo_text MATCHES "<release version=\"${VERSION}\" date=\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\"/>")
  message(FATAL_ERROR "the metainfo does not name release ${VERSION} with its date")
endif()
foreach(icon 16x16/apps/com.quorixos.desktop.png 22x22/apps/com.quorixos.desktop.png
             24x24/apps/com.quorixos.desktop.png 32x32/apps/com.quorixos.desktop.png
             48x48/apps/com.quorixos.desktop.png 64x64/apps/com.quorixos.desktop.png
             128x128/apps/com.quorixos.desktop.png 256x256/apps/com.quorixos.desktop.png
             scalable/apps/com.quorixos.desktop.svg)
  if(NOT EXISTS ${stage}/share/icons/hicolor/${icon})
    message(FATAL_ERROR "icon ${icon} was not installed")
  endif()
endforeach()
if(NOT EXISTS ${stage}/bin/quorix-desktop)
  message(FATAL_ERROR "the program was not installed")
endif()
message(STATUS "installed desktop entry, icons and program are valid")

# The program built on the headless backend: it links no toolkit, and its
# start-up runs to the end with no display and no session bus, seeding the
# configuration file as any first start does.
set(home ${BUILD_DIR}/headless-start)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
foreach(toolkit gtk webkit secret dbusmenu X11)
  if(libraries MATCHES "lib${toolkit}")
    message(FATAL_ERROR "the headless program links lib${toolkit}:\n${libraries}")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DBUS_SESSION_BUS_ADDRESS
          HOME=${home} XDG_CONFIG_HOME=${home}/config ${PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the headless start ended with ${status}: ${out}")
endif()
set(config ${home}/config/com.quorixos.desktop/config.json)
if(NOT EXISTS ${config})
  message(FATAL_ERROR "the headless start seeded no configuration file at ${config}")
endif()
file(STRINGS ${config} lines)
list(LENGTH lines count)
if(NOT count EQUAL 12)
  message(FATAL_ERROR "the seeded file has ${count} lines, not 12")
endif()

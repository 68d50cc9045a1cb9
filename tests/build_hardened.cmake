# Configures and builds the hardened build (clang, sanitizers, fuzz targets)
# of SOURCE in BINARY, with only the targets its tests need.
#   cmake -DSOURCE=<src> -DBINARY=<dir> -DFUZZ_TARGETS=<a;b> -P build_hardened.cmake
find_program(CLANGXX clang++ REQUIRED)
find_program(CLANG clang REQUIRED)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_C_COMPILER=${CLANG}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_SANITIZE=ON -DQUORIX_FUZZ=ON
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the hardened build could not be configured")
endif()
set(targets host_unit_tests service_health_tests http_client_tests connection_check_tests platform_linux_tests)
foreach(target ${FUZZ_TARGETS})
  list(APPEND targets fuzz_${target})
endforeach()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j ${cores} --target ${targets} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the hardened build failed")
endif()

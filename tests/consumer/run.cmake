# Installs the built library into a scratch prefix, then configures, builds and
# runs a small consumer against it with find_package(Zelkit).
file(REMOVE_RECURSE ${WORK})
foreach(step
    "${CMAKE_COMMAND};--install;${BUILD};--prefix;${WORK}/prefix"
    "${CMAKE_COMMAND};-S;${SRC};-B;${WORK}/build;-DCMAKE_PREFIX_PATH=${WORK}/prefix"
    "${CMAKE_COMMAND};--build;${WORK}/build")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${step}")
  endif()
endforeach()
file(GLOB_RECURSE libs ${WORK}/prefix/libzelkit.so)
list(TRANSFORM libs REPLACE "/[^/]*$" "")
list(JOIN libs ":" libpath)
set(ENV{LD_LIBRARY_PATH} "${libpath}")
execute_process(COMMAND ${WORK}/build/consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the consumer failed")
endif()

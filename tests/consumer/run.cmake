# Installs the built library into a scratch prefix, then configures, builds and
# runs a small consumer against it with find_package(Zelkit), builds it again with
# pkg-config, and checks that the installed programs start from that prefix.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
foreach(step
    "${CMAKE_COMMAND};--install;${BUILD};--prefix;${prefix}"
    "${CMAKE_COMMAND};-S;${SRC};-B;${WORK}/build;-DCMAKE_PREFIX_PATH=${prefix}"
    "${CMAKE_COMMAND};--build;${WORK}/build")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${step}")
  endif()
endforeach()
file(GLOB_RECURSE libs ${prefix}/libzelkit.so)
list(TRANSFORM libs REPLACE "/[^/]*$" "")
list(JOIN libs ":" libpath)

# The installed programs find their libraries from the prefix alone (relative RUNPATH).
unset(ENV{LD_LIBRARY_PATH})
foreach(program zelkit zelkit-gallery)
  execute_process(COMMAND ldd ${prefix}/bin/${program} OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR deps MATCHES "not found")
    message(FATAL_ERROR "${program} does not start from ${prefix}:\n${deps}")
  endif()
endforeach()
execute_process(COMMAND ${prefix}/bin/zelkit --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^zelkit ${VERSION}\n$")
  message(FATAL_ERROR "zelkit --version from ${prefix} gave '${version}' (${rc})")
endif()

# pkg-config finds the library and its Qt dependencies from the prefix, wherever it is.
file(GLOB_RECURSE pc ${prefix}/zelkit.pc)
get_filename_component(pcdir "${pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
execute_process(COMMAND pkg-config --cflags --libs zelkit
  OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know zelkit")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CXX} -std=c++20 -fPIC ${SRC}/main.cpp -o ${WORK}/consumer-pc ${flags}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the consumer does not build with pkg-config's flags")
endif()

# A window laid out in Designer builds with uic against the installed package and runs.
if(EXISTS ${EXAMPLES}/designer_window)
  foreach(step
      "${CMAKE_COMMAND};-S;${EXAMPLES}/designer_window;-B;${WORK}/window;-DCMAKE_PREFIX_PATH=${prefix}"
      "${CMAKE_COMMAND};--build;${WORK}/window")
    execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "failed: ${step}")
    endif()
  endforeach()
endif()

set(ENV{LD_LIBRARY_PATH} "${libpath}")
set(ENV{QT_QPA_PLATFORM} offscreen)
if(EXISTS ${WORK}/window/designer_window)
  execute_process(COMMAND ${WORK}/window/designer_window --once RESULT_VARIABLE rc
    OUTPUT_VARIABLE variant)
  if(NOT rc EQUAL 0 OR NOT variant MATCHES "day|morning")
    message(FATAL_ERROR "the Designer window built against ${prefix} failed: ${variant}")
  endif()
endif()
foreach(consumer ${WORK}/build/consumer ${WORK}/consumer-pc)
  execute_process(COMMAND ${consumer} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${consumer} failed")
  endif()
endforeach()

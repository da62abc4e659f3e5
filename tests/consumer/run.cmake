# Installs the built library into a scratch prefix, then builds the consumer programs against
# it with find_package(Zelkit) and with pkg-config, each with the compiler's default link flags
# and with --as-needed (which drops a library nothing references), runs them, and checks that the
# installed programs start from that prefix. The consumers that link the library only must get
# the webengine engine on demand, and never map Qt WebEngine unless they ask for it.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
foreach(step
    "${CMAKE_COMMAND};--install;${BUILD};--prefix;${prefix}"
    "${CMAKE_COMMAND};-S;${SRC};-B;${WORK}/build;-DCMAKE_PREFIX_PATH=${prefix}"
    "${CMAKE_COMMAND};--build;${WORK}/build"
    "${CMAKE_COMMAND};-S;${SRC};-B;${WORK}/build-as-needed;-DCMAKE_PREFIX_PATH=${prefix};-DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed"
    "${CMAKE_COMMAND};--build;${WORK}/build-as-needed")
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
# The tool is built against the shared library, not from the library's objects.
execute_process(COMMAND readelf -d ${prefix}/bin/zelkit OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dynamic MATCHES "NEEDED[^\n]*libzelkit\\.so")
  message(FATAL_ERROR "the installed zelkit does not link libzelkit:\n${dynamic}")
endif()
execute_process(COMMAND ${prefix}/bin/zelkit --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^zelkit ${VERSION}\n$")
  message(FATAL_ERROR "zelkit --version from ${prefix} gave '${version}' (${rc})")
endif()

# pkg-config finds the libraries and their Qt dependencies from the prefix, wherever it is.
file(GLOB_RECURSE pc ${prefix}/zelkit.pc)
get_filename_component(pcdir "${pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
set(consumers ${WORK}/build/consumer ${WORK}/build-as-needed/consumer)
set(webengine_consumers)
if(EXISTS ${WORK}/build/consumer_webengine)
  list(APPEND webengine_consumers ${WORK}/build/consumer_webengine
    ${WORK}/build-as-needed/consumer_webengine)
endif()
set(packages zelkit)
if(EXISTS ${pcdir}/zelkit-webengine.pc)
  list(APPEND packages zelkit-webengine)
endif()
foreach(package IN LISTS packages)
  execute_process(COMMAND pkg-config --cflags --libs ${package}
    OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know ${package}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(kind default as-needed)
    set(program ${WORK}/${package}-pc-${kind})
    set(link_flags)
    if(kind STREQUAL "as-needed")
      set(link_flags -Wl,--as-needed)
    endif()
    execute_process(COMMAND ${CXX} -std=c++20 -fPIC ${link_flags} ${SRC}/main.cpp -o ${program}
      ${flags} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the consumer does not build with the flags pkg-config gives for ${package}")
    endif()
    if(package STREQUAL "zelkit")
      list(APPEND consumers ${program})
    else()
      list(APPEND webengine_consumers ${program})
    endif()
  endforeach()
endforeach()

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
# Without asking for the engine a program maps no Qt WebEngine; asking for it loads the engine's
# library from beside libzelkit, whether the program links it or not.
foreach(consumer IN LISTS consumers)
  execute_process(COMMAND ${consumer} lite RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${consumer} lite failed: ${out}")
  endif()
endforeach()
if(webengine_consumers)
  set(ENV{QTWEBENGINE_DISABLE_SANDBOX} 1)
  foreach(consumer IN LISTS consumers webengine_consumers)
    execute_process(COMMAND ${consumer} webengine RESULT_VARIABLE rc OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${consumer} webengine failed: ${out}\n${err}")
    endif()
  endforeach()
endif()

# The library is built from one object library per source folder (zelkit/<module>).
# Each test program links only the modules it needs, so a module can be built
# and tested on its own while the rest of the tree is being worked on.
#
# Every header of the tree is included as <zelkit/<module>/<file>.h>, its path from the
# repository's root. The generated export and version headers live under the build folder's
# include/zelkit, a second include root with the same prefix. Headers named *_p.h are private
# to the library and never installed.

set(ZK_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${ZK_INCLUDE_DIR}/zelkit)
set(ZK_SOURCE_INCLUDE_DIR ${PROJECT_SOURCE_DIR})

# Objects of the shared library keep their symbols hidden unless exported.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# zk_module(<name> [DIR <folder under zelkit>] [MODULES <module>...] [LIBS <target>...])
function(zk_module name)
  cmake_parse_arguments(ARG "" "DIR" "MODULES;LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
  if(NOT sources)
    message(FATAL_ERROR "module ${name}: no source files in zelkit/${ARG_DIR}")
  endif()
  foreach(m IN LISTS ARG_MODULES)
    if(NOT TARGET zk_${m})
      message(FATAL_ERROR "module ${name}: it builds on ${m}, which is not a module declared before it")
    endif()
  endforeach()
  add_library(zk_${name} OBJECT ${sources} ${headers})
  target_include_directories(zk_${name} PUBLIC
    $<BUILD_INTERFACE:${ZK_SOURCE_INCLUDE_DIR}> $<BUILD_INTERFACE:${ZK_INCLUDE_DIR}>)
  # Exported symbols are those of the shared library being built from these objects.
  target_compile_definitions(zk_${name} PRIVATE zelkit_EXPORTS)
  foreach(m IN LISTS ARG_MODULES)
    target_link_libraries(zk_${name} PUBLIC zk_${m})
  endforeach()
  target_link_libraries(zk_${name} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL PROPERTY ZK_DEPS_${name} ${ARG_MODULES})
  set_property(GLOBAL APPEND PROPERTY ZK_MODULES ${name})
endfunction()

# zk_module_closure(<out> <module>...): the modules and everything they need.
function(zk_module_closure out)
  set(result)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT TARGET zk_${m})
      message(FATAL_ERROR "unknown module: ${m}")
    endif()
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY ZK_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# zk_link_modules(<target> <module>...): adds the objects of the modules and
# of everything they need to an executable or library.
function(zk_link_modules target)
  if(NOT ARGN)
    message(FATAL_ERROR "zk_link_modules(${target}): no module named")
  endif()
  zk_module_closure(mods ${ARGN})
  foreach(m IN LISTS mods)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zk_${m}>)
    target_link_libraries(${target} PRIVATE zk_${m})
  endforeach()
endfunction()

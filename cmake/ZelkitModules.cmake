# The library is built from one object library per source folder (src/<module>).
# Each test program links only the modules it needs, so a module can be built
# and tested on its own while the rest of the tree is being worked on.

# zk_module(<name> [MODULES <module>...] [LIBS <target>...])
function(zk_module name)
  cmake_parse_arguments(ARG "" "" "MODULES;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  if(NOT sources)
    return()  # a folder with no code yet
  endif()
  add_library(zk_${name} OBJECT ${sources} ${headers})
  target_include_directories(zk_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  foreach(m IN LISTS ARG_MODULES)
    if(TARGET zk_${m})
      target_link_libraries(zk_${name} PUBLIC zk_${m})
    endif()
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
    if(NOT m IN_LIST result AND TARGET zk_${m})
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
  zk_module_closure(mods ${ARGN})
  foreach(m IN LISTS mods)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zk_${m}>)
    target_link_libraries(${target} PRIVATE zk_${m})
  endforeach()
endfunction()

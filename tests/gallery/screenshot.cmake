# Runs `zelkit-gallery --screenshot` (-DGALLERY=<program> -DWORK=<folder>): it must write the
# picture and say nothing on stderr, Chromium's start-up notes included.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/runtime ${WORK}/cache)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK}/runtime XDG_CACHE_HOME=${WORK}/cache
    --unset=QT_QPA_PLATFORM ${GALLERY} --screenshot ${WORK}/gallery.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zelkit-gallery --screenshot exited with ${rc}: ${err}")
endif()
if(NOT EXISTS ${WORK}/gallery.png)
  message(FATAL_ERROR "no picture written")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "zelkit-gallery --screenshot wrote to stderr:\n${err}")
endif()

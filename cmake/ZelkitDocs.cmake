# `cmake --build build --target docs`: the API documentation in build/docs/html, made with
# Doxygen from the installed headers and docs/api; an undocumented public member, or a documented
# parameter the signature does not have (scripts/check_doc_params.py), fails it.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  return()
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/zelkit/public_headers.txt zk_doc_headers REGEX "^[a-z]")
list(TRANSFORM zk_doc_headers PREPEND ${PROJECT_SOURCE_DIR}/zelkit/)
file(GLOB zk_doc_pages ${PROJECT_SOURCE_DIR}/docs/api/*.md)
list(JOIN zk_doc_headers " " zk_doc_headers_joined)
list(JOIN zk_doc_pages " " zk_doc_pages_joined)
set(ZK_DOCS_INPUT "${zk_doc_headers_joined} ${zk_doc_pages_joined}")
set(ZK_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
# A documented parameter that the signature does not have fails it too.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(docs
  COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_doc_params.py
    ${PROJECT_BINARY_DIR}/Doxyfile
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Generating the API documentation"
  VERBATIM)

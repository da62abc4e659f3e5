# Installation layout, version rule, pkg-config files and the Debian packages.

include(GNUInstallDirs)

# While the version is 0.x a minor release may break the ABI, so the shared libraries'
# SOVERSION carries major and minor (0.1); from 1.0 on it is the major alone.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(ZK_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(ZK_VERSION_COMPATIBILITY SameMinorVersion)
else()
  set(ZK_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(ZK_VERSION_COMPATIBILITY SameMajorVersion)
endif()

# Installed programs find the libraries relative to themselves, so any prefix works;
# the libraries find each other in their own folder.
file(RELATIVE_PATH zk_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set(ZK_PROGRAM_RPATH "$ORIGIN/${zk_bin_to_lib}")
set(ZK_LIBRARY_RPATH "$ORIGIN")

# The build tree keeps the libraries where the installed programs look for them (build/<libdir>,
# the programs one folder below build/ as bin/ is below the prefix), so libraries and programs
# carry their installed run paths there too: a build-tree run path would be padded with empty
# entries to make room for the installed one, and the loader reads an empty entry as the current
# folder.
set(ZK_LIBRARY_OUTPUT_DIR ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
cmake_path(ABSOLUTE_PATH zk_bin_to_lib BASE_DIRECTORY ${PROJECT_BINARY_DIR}/bin NORMALIZE
  OUTPUT_VARIABLE zk_lib_from_build_program)
string(REGEX REPLACE "/$" "" zk_lib_from_build_program "${zk_lib_from_build_program}")
if(zk_lib_from_build_program STREQUAL ZK_LIBRARY_OUTPUT_DIR)
  set(ZK_PROGRAM_BUILD_WITH_INSTALL_RPATH ON)
else()
  set(ZK_PROGRAM_BUILD_WITH_INSTALL_RPATH OFF)
endif()

# pkg-config files that locate the prefix from their own folder.
file(RELATIVE_PATH zk_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" zk_pc_to_prefix "${zk_pc_to_prefix}")
function(zk_install_pkgconfig name)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT dev)
endfunction()

# cpack -G DEB: packages split as Debian splits a library. Each package's dependencies on
# other Debian packages are those of the files it holds (dpkg-shlibdeps); between our own
# packages they are of the same version.
set(CPACK_PACKAGE_NAME zelkit)
set(CPACK_PACKAGE_VENDOR "Zelkit developers")
set(CPACK_PACKAGE_CONTACT "Zelkit developers <developers@zelkit.org>")
# Each package's description is its component's: a summary line, then the rest.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZK_LIBRARY_OUTPUT_DIR})
# Stripped files; their debug information goes to a -dbgsym package beside each.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

# The packages: component, Debian name, section, description (a summary line, then the rest).
set(ZK_WEBENGINE_PACKAGE libzelkit-webengine${ZK_SOVERSION})
set(zk_packages
  runtime "libzelkit${ZK_SOVERSION}" libs
  "Zelkit library: controls for text harvesting, spinning, web forms and transfers"
  webengine "${ZK_WEBENGINE_PACKAGE}" libs
  "Zelkit library: the webengine browser engine (Qt WebEngine)"
  dev "libzelkit-dev" libdevel
  "Zelkit library: development files (headers, CMake and pkg-config files)"
  tool "zelkit" utils
  "command-line tool for text harvesting, spinning, web forms and transfers"
  gallery "zelkit-gallery" x11
  "window that shows every visual control of the Zelkit library"
  designer "zelkit-designer-plugin" devel
  "Qt Designer plugin offering the visual controls of the Zelkit library")
set(zk_long_runtime "The Zelkit library holds controls for desktop tools that harvest
text from web pages and search engines, clean it into short snippets, spin
text into random variants, fill in and submit web forms on scripted lists of
sites, and move files and pages over HTTP and FTP. It opens libcurl with its
first transfer.")
set(zk_long_webengine "This library lets Zelkit's browser control use Qt WebEngine (Chromium).
The Zelkit library opens it the first time a program asks for the webengine
engine; programs that never ask for it do not load Qt WebEngine.")
set(zk_long_dev "Headers, the CMake package (find_package(Zelkit)) and pkg-config files for
programs that use the Zelkit library. Zelkit::WebEngine is offered where the
webengine engine's package is installed.")
set(zk_long_tool "The zelkit tool reaches every control's main job from the command line:
harvest, extract, spin, batch form filling, browse, fetch, FTP and archives.
The examples (engine files, batch scripts, form values, sample pages and
example programs) are in /usr/share/doc/zelkit/examples.")
set(zk_long_gallery "zelkit-gallery places every visual control of the Zelkit library on one
window, for people evaluating the library.")
set(zk_long_designer "Offers every visual control of the Zelkit library in the Zelkit group of Qt
Designer's widget box, and to QUiLoader.")
set(CPACK_COMPONENTS_ALL)
while(zk_packages)
  list(POP_FRONT zk_packages component name section summary)
  string(TOUPPER ${component} c)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${name})
  set(CPACK_DEBIAN_${c}_PACKAGE_SECTION ${section})
  set(CPACK_COMPONENT_${c}_DESCRIPTION "${summary}\n${zk_long_${component}}")
  # Copyright and changelog where Debian expects them, in every package.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endwhile()
# The libraries' packages say which package provides each SONAME (shlibs), and let dpkg's
# ldconfig trigger update the loader's cache.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_WEBENGINE_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_COMPONENT_WEBENGINE_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)
set(CPACK_COMPONENT_GALLERY_DEPENDS runtime)
set(CPACK_COMPONENT_DESIGNER_DEPENDS runtime)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "${ZK_WEBENGINE_PACKAGE}")
set(CPACK_DEBIAN_TOOL_PACKAGE_SUGGESTS "${ZK_WEBENGINE_PACKAGE}")

# The Debian changelog, compressed as Debian keeps it.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
find_program(ZK_GZIP gzip REQUIRED)
execute_process(COMMAND ${ZK_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.gz)

# libcurl is opened when the first transfer needs it, not linked (unless ZELKIT_LINK_CURL), so
# dpkg-shlibdeps does not see it: the runtime package then depends on the Debian package that holds
# that libcurl (7.85 brought the protocol lists the transfers set).
if(NOT ZELKIT_LINK_CURL)
  set(zk_curl_package libcurl4)
  if(ZELKIT_CURL_SONAME STREQUAL "libcurl-gnutls.so.4")
    set(zk_curl_package libcurl3-gnutls)
  endif()
  set(ZELKIT_CURL_PACKAGE ${zk_curl_package} CACHE STRING
    "The Debian package that holds ZELKIT_CURL_SONAME")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${ZELKIT_CURL_PACKAGE} (>= 7.85)")
endif()

# The examples (engine files, batch scripts, form values, sample pages and the example
# programs, which build against the installed package) go with the tool, so the README's
# example commands name files that exist after installing it.
function(zk_install_examples)
  if(ZELKIT_FUZZ)
    return()
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zelkit/examples COMPONENT tool
    PATTERN __pycache__ EXCLUDE)
endfunction()

# Only the packages whose files this build has (the webengine engine and the Designer plugin
# need parts of Qt a machine may lack).
function(zk_finish_packages)
  set(components ${CPACK_COMPONENTS_ALL})
  if(NOT TARGET zelkit_webengine)
    list(REMOVE_ITEM components webengine)
  else()
    # The gallery shows the browser control with either engine.
    set(CPACK_COMPONENT_GALLERY_DEPENDS runtime webengine PARENT_SCOPE)
  endif()
  if(NOT TARGET zelkit_designer)
    list(REMOVE_ITEM components designer)
  endif()
  if(NOT TARGET zelkit-gallery)
    list(REMOVE_ITEM components gallery)
  endif()
  if(NOT TARGET zelkit_tool)
    list(REMOVE_ITEM components tool)
  endif()
  set(CPACK_COMPONENTS_ALL ${components} PARENT_SCOPE)
endfunction()

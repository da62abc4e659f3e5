# Installation layout, version rule, pkg-config files and the Debian package.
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
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# cpack -G DEB: one package; its dependencies are the Debian packages of the libraries
# the installed files link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME zelkit)
set(CPACK_PACKAGE_VENDOR "Zelkit developers")
set(CPACK_PACKAGE_CONTACT "Zelkit developers <zelkit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Controls for text harvesting, spinning, web forms and HTTP/FTP transfers (Qt 6)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZK_LIBRARY_OUTPUT_DIR})
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-base-dev, libcurl4-openssl-dev")
# libcurl is opened when the first transfer needs it, not linked (unless ZELKIT_LINK_CURL), so
# dpkg-shlibdeps does not see it: the package then depends on the Debian package that holds that
# libcurl (7.85 brought the protocol lists the transfers set).
if(NOT ZELKIT_LINK_CURL)
  set(zk_curl_package libcurl4)
  if(ZELKIT_CURL_SONAME STREQUAL "libcurl-gnutls.so.4")
    set(zk_curl_package libcurl3-gnutls)
  endif()
  set(ZELKIT_CURL_PACKAGE ${zk_curl_package} CACHE STRING
    "The Debian package that holds ZELKIT_CURL_SONAME")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZELKIT_CURL_PACKAGE} (>= 7.85)")
endif()

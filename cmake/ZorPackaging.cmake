# Debian packages of the installed tree, built by scripts/package.sh with
# `cpack -G DEB` from a build configured with ZOR_DEBIAN_LAYOUT=ON and the
# prefix /usr. One package per install component:
#   libzor1     runtime: the shared libraries and the txtres module
#   libzor-dev  dev: headers, link names, pkg-config files, the CMake package
#   zor-tools   tools: the programs with their man pages
#   zor-rexx    rexx: the REXX function package ZORREXX for Regina
# Dependencies on other packages come from dpkg-shlibdeps; each package names
# the packages of this build it needs at this very version.
set(CPACK_PACKAGE_NAME zor)
set(CPACK_PACKAGE_VENDOR "Zor developers")
set(CPACK_PACKAGE_CONTACT "Zor developers <zor-devel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "market-data libraries, programs and REXX package")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME zor-${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL runtime dev tools rexx)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/zor")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Our own libraries are found by dpkg-shlibdeps in the staged runtime package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/zor-${PROJECT_VERSION}/runtime${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})

# The packages with shared libraries in the loader's path activate its
# ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_REXX_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)

set(zor_deb_version "${PROJECT_VERSION}-1")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzor1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzor-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The CMake package names every library, those of zor-rexx too.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libzor1 (= ${zor_deb_version}), zor-rexx (= ${zor_deb_version}), libcairo2-dev, libx11-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE_ALL OFF)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zor-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION net)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libzor1 (= ${zor_deb_version})")
set(CPACK_DEBIAN_REXX_PACKAGE_NAME zor-rexx)
set(CPACK_DEBIAN_REXX_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_REXX_PACKAGE_DEPENDS "libzor1 (= ${zor_deb_version}), regina-rexx")

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Zor market-data libraries
 The shared libraries of Zor: the market-data model and client services
 (ZORSTD), the table control and MDI desktop (ZORUIL), the client session,
 the connection library with its TCP and named-pipe transports, the fan-out
 server (FANOUT), the broadcast file receiver (SATFEED) and the platform
 libraries they build on.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Zor market-data libraries: development files
 Headers, link names, pkg-config files and the CMake package
 (find_package(Zor)) for building programs against the Zor libraries.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Zor market-data programs
 marketd (a market-data server simulator), zordesk (the quote desktop),
 satsend and satrecv (the broadcast channel's transmitter and receiver) and
 the table and MDI demonstration programs, each with its man page.")
set(CPACK_COMPONENT_REXX_DESCRIPTION "Zor REXX function package for Regina
 ZORREXX: REXX functions (RxZorConnect, RxZorRequestStocks, ...) that let
 Regina scripts request quotes, headlines and news pages from a market-data
 server.")

# Each package carries the licence as its copyright file and a Debian
# changelog (compressed like its man pages).
if(ZOR_DEBIAN_LAYOUT)
  string(TIMESTAMP zor_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  foreach(component runtime dev tools rexx)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(docdir ${PROJECT_BINARY_DIR}/debian-doc/${package})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${docdir}/copyright @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${docdir}/changelog.Debian @ONLY)
    execute_process(COMMAND gzip -9nf ${docdir}/changelog.Debian)
    install(FILES ${docdir}/copyright ${docdir}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
endif()

include(CPack)

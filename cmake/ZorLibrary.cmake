# Helpers shared by every deliverable: warnings, sanitizers, shared libraries
# with a soname, SDK export and pkg-config files.
include(CMakePackageConfigHelpers)

set(ZOR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference)

if(ZOR_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined": a float from a
  # peer converted to an integer it does not fit is caught too.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# zor_add_subfolders(folder...): adds the named folders below the current
# source folder (bench areas, programs, fuzz areas); each must have its
# CMakeLists.txt.
function(zor_add_subfolders)
  foreach(folder IN LISTS ARGN)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# The exports of a shared library are its public API: cmake/zor_exports.map,
# linked into every library but TCPLINK and PIPELINK (which have maps of
# their own), makes the standard library's template instances and the
# internal namespaces and functions local. tests/abi/<library>.symbols lists
# what each library exports (test abi.exported_symbols; the target
# abi-symbols rewrites the lists).
function(zor_hide_internals target)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/zor_exports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/zor_exports.map)
endfunction()

# zor_version_script(target map): links the shared library target with the
# linker version script map (a file beside the calling CMakeLists.txt), and
# links it again whenever the script changes.
function(zor_version_script target map)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${map})
endfunction()

# zor_warnings(target): the project's warning set on one target.
function(zor_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${ZOR_WARNINGS}>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
endfunction()

# zor_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                 [PC_DESCRIPTION text] [PC_REQUIRES ...] [PC_REQUIRES_PRIVATE ...]
#                 [FILE_NAME file] [NO_EXPORT] [OWN_VERSION_SCRIPT])
# Compiles the sources once as the object library <name>_objects, which the
# shared library and the tests of internal code link (its include path has
# the library's own folder), and builds lib<name>.so from it with soname
# lib<name>.so.<major>, the alias Zor::<name>; installs it into the SDK
# export set and writes <name>.pc. FILE_NAME replaces <name> in the file
# names where a generic name could clash with another package's. Compile
# settings of the library's own code (definitions, private include folders)
# go on <name>_objects. Users of
# the library get C++20 with it (the public headers need it). PC_REQUIRES
# are the packages the public headers use, PC_REQUIRES_PRIVATE the ones only
# the library itself links. OWN_VERSION_SCRIPT: the library links its own
# map (zor_version_script) and leaves the hiding to it.
function(zor_add_library name)
  cmake_parse_arguments(ARG "NO_EXPORT;OWN_VERSION_SCRIPT" "PC_DESCRIPTION;FILE_NAME"
                        "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PC_REQUIRES;PC_REQUIRES_PRIVATE" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_features(${name}_objects PUBLIC cxx_std_20)
  target_link_libraries(${name}_objects PUBLIC ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
  zor_warnings(${name}_objects)

  add_library(${name} SHARED)
  add_library(Zor::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${name})
  set(file_name ${name})
  if(ARG_FILE_NAME)
    set(file_name ${ARG_FILE_NAME})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${file_name})
  endif()
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(NOT ARG_OWN_VERSION_SCRIPT)
    zor_hide_internals(${name})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${name}_objects ${ARG_PRIVATE_LIBS})
  if(ARG_NO_EXPORT)
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOR_EXPORTED_LIBRARIES ${name})
  install(TARGETS ${name} EXPORT ZorTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set(PC_NAME ${file_name})
  set(PC_DESCRIPTION "${ARG_PC_DESCRIPTION}")
  list(JOIN ARG_PC_REQUIRES " " PC_REQUIRES)
  list(JOIN ARG_PC_REQUIRES_PRIVATE " " PC_REQUIRES_PRIVATE)
  # The prefix relative to the .pc file, so that the SDK works wherever it is
  # installed (cmake --install --prefix ...).
  file(RELATIVE_PATH PC_RELATIVE_PREFIX "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  string(REGEX REPLACE "/$" "" PC_RELATIVE_PREFIX "${PC_RELATIVE_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zor.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig/${file_name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${file_name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# zor_add_test(name SOURCES ... LIBS ...): a GoogleTest program registered
# with CTest, one CTest test per test case.
function(zor_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  zor_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

function(zor_install_package)
  get_property(ZOR_EXPORTED_LIBRARIES GLOBAL PROPERTY ZOR_EXPORTED_LIBRARIES)
  install(EXPORT ZorTargets NAMESPACE Zor:: FILE ZorTargets.cmake
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zor)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZorConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ZorConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zor)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZorConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/ZorConfig.cmake
                ${PROJECT_BINARY_DIR}/ZorConfigVersion.cmake
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zor)
endfunction()

# zor_add_program(name SOURCES ... [SUMMARY text]): a program of tools/ with
# the shared command-line parser, installed into bin/ with a man page that
# help2man writes from its --help and --version (the same text, so the two
# never disagree). The paragraphs "Exit status:" and "Signals:" of the help
# become the page's sections EXIT STATUS and SIGNALS.
function(zor_add_program name)
  cmake_parse_arguments(ARG "" "SUMMARY" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zor_cli)
  zor_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  find_program(ZOR_HELP2MAN help2man)
  if(NOT ZOR_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${ZOR_HELP2MAN} --no-info --section=1 "--name=${ARG_SUMMARY}" --output=${page} $<TARGET_FILE:${name}>
    COMMAND sed -i -e "s/^\\.SS \"Exit status:\"/.SH \"EXIT STATUS\"/" -e "s/^\\.SS \"Signals:\"/.SH SIGNALS/" ${page}
    DEPENDS ${name}
    COMMENT "Man page of ${name}"
    VERBATIM)
  add_custom_target(${name}_man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# zor_satfeed_loader(target): the program loads SATFEED by its soname
# (tools/cli/satfeed_library.h); in the build tree its run path leads there.
function(zor_satfeed_loader target)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  if(TARGET satfeed)
    set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "$<TARGET_FILE_DIR:satfeed>")
    add_dependencies(${target} satfeed)
  endif()
endfunction()

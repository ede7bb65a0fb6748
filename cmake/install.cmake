# cmake --install: the host library, the module, qzhost and the headers a consumer compiles
# against, with a CMake package (find_package(qztovk) gives qztovk::qzhost and the module's path in
# QZTOVK_MODULE) and a pkg-config file. The install tree is relocatable: every path in it is
# relative.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QZ_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qztovk)
set(QZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qztovk)
# The module is a plugin: a folder of its own, out of the linker's way.
set(QZ_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/qztovk)
set(QZ_INSTALL_MODULE_FILE ${QZ_INSTALL_MODULEDIR}/libqztovku.so)
file(RELATIVE_PATH QZ_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# The installed host library finds the installed module on its run path (its default module path
# follows that run path), the module finds the host library above it, and qzhost finds the host.
set_target_properties(qzhost PROPERTIES INSTALL_RPATH "$ORIGIN/qztovk")
set_target_properties(qztovku PROPERTIES INSTALL_RPATH "$ORIGIN/..")
set_target_properties(qzhost_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${QZ_BIN_TO_LIB}")
target_include_directories(qzhost INTERFACE $<INSTALL_INTERFACE:${QZ_INSTALL_INCLUDEDIR}>)

install(TARGETS qzhost qzhost_tool EXPORT qztovkTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS qztovku LIBRARY DESTINATION ${QZ_INSTALL_MODULEDIR})
foreach(headers ${PROJECT_SOURCE_DIR}/host/include/ ${PROJECT_SOURCE_DIR}/includes/)
  install(DIRECTORY ${headers} DESTINATION ${QZ_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
endforeach()

install(EXPORT qztovkTargets NAMESPACE qztovk:: DESTINATION ${QZ_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/qztovkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qztovkConfig.cmake INSTALL_DESTINATION ${QZ_INSTALL_CMAKEDIR}
  PATH_VARS QZ_INSTALL_MODULE_FILE)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qztovkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qztovkConfig.cmake ${PROJECT_BINARY_DIR}/qztovkConfigVersion.cmake
  DESTINATION ${QZ_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the file's own place, so --prefix at install time holds.
file(RELATIVE_PATH QZ_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QZ_PC_TO_PREFIX "${QZ_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qztovk.pc.in ${PROJECT_BINARY_DIR}/qztovk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qztovk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

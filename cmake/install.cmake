# cmake --install: the host library, the module, qzhost and the headers a consumer compiles
# against, with a CMake package (find_package(qztovk) gives qztovk::qzhost and qztovk::qztovku)
# and a pkg-config file. The install tree is relocatable: every path in it is relative.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QZ_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qztovk)
set(QZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qztovk)
file(RELATIVE_PATH QZ_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# The installed host library finds the module next to itself (its default module path follows its
# run path), the module finds the host library there, and qzhost finds both.
set_target_properties(qzhost qztovku PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(qzhost_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${QZ_BIN_TO_LIB}")
target_include_directories(qzhost INTERFACE $<INSTALL_INTERFACE:${QZ_INSTALL_INCLUDEDIR}>)

install(TARGETS qzhost qztovku qzhost_tool EXPORT qztovkTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(headers ${PROJECT_SOURCE_DIR}/host/include/ ${PROJECT_SOURCE_DIR}/includes/)
  install(DIRECTORY ${headers} DESTINATION ${QZ_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
endforeach()

install(EXPORT qztovkTargets NAMESPACE qztovk:: DESTINATION ${QZ_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/qztovkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qztovkConfig.cmake INSTALL_DESTINATION ${QZ_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qztovkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qztovkConfig.cmake ${PROJECT_BINARY_DIR}/qztovkConfigVersion.cmake
  DESTINATION ${QZ_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the file's own place, so --prefix at install time holds.
file(RELATIVE_PATH QZ_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" QZ_PC_TO_PREFIX "${QZ_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qztovk.pc.in ${PROJECT_BINARY_DIR}/qztovk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qztovk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

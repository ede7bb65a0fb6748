# Installs the build into a fresh prefix, builds the consumer against the installed package (once
# through find_package, once through pkg-config) and runs it, then runs the installed qzhost with
# its default module.
#   cmake -DBUILD=... -DWORK=... -DLIBDIR=lib -DGENERATOR=... -DCXX=... -DCXXFLAGS=... -DLDFLAGS=...
#         -P runInstall.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: exit ${rc}\n${out}")
  endif()
  string(STRIP "${out}" out)
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(ENV{QZTOVKU_MODULE} "")
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
# The host library by its ABI version, the module in a folder of its own.
foreach(file ${LIBDIR}/libqzhost.so.2 ${LIBDIR}/qztovk/libqztovku.so bin/qzhost)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/${LIBDIR}/libqztovku.so)
  message(FATAL_ERROR "the module is installed beside the libraries to link against")
endif()

run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer -B ${WORK}/cmake -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXXFLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LDFLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
run(${WORK}/cmake/consumer)

set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(pkg-config --cflags --libs qztovk)
separate_arguments(pkgflags UNIX_COMMAND "${out}")
run(pkg-config --variable=libdir qztovk)
set(libdir ${out})
run(pkg-config --variable=module qztovk)
set(module ${out})
separate_arguments(extra UNIX_COMMAND "${CXXFLAGS} ${LDFLAGS}")
# The C++ standard comes from the package's Cflags.
run(${CXX} ${extra} "-DQZ_PACKAGE_MODULE=\"${module}\"" ${CMAKE_CURRENT_LIST_DIR}/consumer/consumer.cpp
    ${pkgflags} -Wl,-rpath,${libdir} -o ${WORK}/pkg-config-consumer)
run(${WORK}/pkg-config-consumer)

run(${prefix}/bin/qzhost demo)
if(NOT out MATCHES "0.020000 +508.329$")
  message(FATAL_ERROR "the installed qzhost demo printed:\n${out}")
endif()

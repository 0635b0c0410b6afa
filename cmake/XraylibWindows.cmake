# xraylib for a Windows cross build: Debian's own source of the library the
# Linux programs use (the package behind libxrl-dev), fetched into the build
# tree by scripts/fetch-xraylib-source and built by its own meson with
# Debian's mingw-w64 into libxrl-11.dll, which the programs open beside them.
# Sets XRL_INCLUDE_DIRS, XRL_VERSION and BRINDAVEL_XRAYLIB_DLL_FILE; the
# target xraylib_dll builds the DLL into the programs' folder.
set(_xrl_dir "${CMAKE_BINARY_DIR}/xraylib")
execute_process(
  COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-xraylib-source" "${_xrl_dir}"
  OUTPUT_VARIABLE _xrl_source OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE _xrl_fetch_log
  RESULT_VARIABLE _xrl_fetched)
if(NOT _xrl_fetched EQUAL 0)
  message(FATAL_ERROR "${_xrl_fetch_log}\nxraylib for Windows is built from Debian's source, "
    "which could not be fetched. Configure with -DBRINDAVEL_XRAYLIB_DLL=OFF to build without it "
    "(absorb, edges and the models then say that libxrl-11.dll is missing).")
endif()
find_program(MESON_EXECUTABLE meson REQUIRED)
find_program(NINJA_EXECUTABLE ninja REQUIRED)

# The header and the version are the DLL's own, whatever the build machine has.
set(XRL_INCLUDE_DIRS "${_xrl_source}/include")
file(STRINGS "${_xrl_source}/meson.build" _xrl_project_version REGEX "^[ \t]*version[ \t]*:[ \t]*'")
string(REGEX REPLACE ".*'([^']+)'.*" "\\1" XRL_VERSION "${_xrl_project_version}")
if(NOT XRL_VERSION MATCHES "^[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "no version in ${_xrl_source}/meson.build")
endif()

# meson builds its data generator (prdata) for the build machine, but with
# the config.h written for Windows: __declspec and _strdup are given their
# build-machine meaning there.
set(_xrl_cross "${_xrl_dir}/mingw-w64.ini")
file(WRITE "${_xrl_cross}" "[binaries]
c = '${CMAKE_C_COMPILER}'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = '${CMAKE_RC_COMPILER}'
exe_wrapper = 'wine'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
[built-in options]
c_link_args = ['-static']
")
set(_xrl_native "${_xrl_dir}/build-machine.ini")
file(WRITE "${_xrl_native}" "[built-in options]
c_args = ['-D__declspec(x)=', '-U_strdup', '-D_strdup=strdup']
")

set(_xrl_build "${_xrl_dir}/build")
set(BRINDAVEL_XRAYLIB_DLL_FILE "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libxrl-11.dll" CACHE INTERNAL
  "The cross-built xraylib, beside the programs")
include(ExternalProject)
ExternalProject_Add(xraylib_dll
  SOURCE_DIR "${_xrl_source}"
  BINARY_DIR "${_xrl_dir}"
  DOWNLOAD_COMMAND ""
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -E rm -rf "${_xrl_build}"
  COMMAND "${MESON_EXECUTABLE}" setup --cross-file "${_xrl_cross}"
    --native-file "${_xrl_native}" --buildtype=release -Dpython-bindings=disabled
    -Dpython-numpy-bindings=disabled -Dfortran-bindings=disabled "${_xrl_build}" "${_xrl_source}"
  BUILD_COMMAND "${NINJA_EXECUTABLE}" -C "${_xrl_build}" src/libxrl-11.dll
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
  COMMAND x86_64-w64-mingw32-strip -o "${BRINDAVEL_XRAYLIB_DLL_FILE}" "${_xrl_build}/src/libxrl-11.dll"
  BUILD_BYPRODUCTS "${BRINDAVEL_XRAYLIB_DLL_FILE}"
  USES_TERMINAL_BUILD ON)

# The zip: the DLL beside the programs, xraylib's licence (BSD) and Debian's
# statement of its copyright.
install(FILES "${BRINDAVEL_XRAYLIB_DLL_FILE}" DESTINATION bin COMPONENT cli)
install(FILES "${_xrl_source}/license_all.txt" DESTINATION licences/xraylib
        RENAME LICENSE.txt COMPONENT cli)
install(FILES "${_xrl_source}/debian/copyright" DESTINATION licences/xraylib
        RENAME debian-copyright.txt COMPONENT cli)

# The libraries of the Windows build. Debian packages minizip, CLI11, nlohmann-json and
# GoogleTest for Linux; here they are made for Windows from what Debian ships:
# - minizip: compiled from Debian's minizip source package (scripts/fetch-minizip);
# - CLI11 and nlohmann-json: header-only, used through a folder that holds just their headers,
#   so the build machine's /usr/include never reaches the Windows compiler;
# - GoogleTest: compiled from /usr/src/googletest.
# find_package() calls of the project find these through config files in the redirect folder,
# which CMake consults before any other place.
enable_language(C)

set(Q3_MINIZIP_SOURCE "${CMAKE_SOURCE_DIR}/build/deps/minizip" CACHE PATH "Debian's minizip source, unpacked")
if(NOT EXISTS "${Q3_MINIZIP_SOURCE}/unzip.c")
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/fetch-minizip" "${Q3_MINIZIP_SOURCE}" RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "minizip source not available in ${Q3_MINIZIP_SOURCE} (scripts/fetch-minizip failed)")
  endif()
endif()
add_library(q3_minizip STATIC "${Q3_MINIZIP_SOURCE}/ioapi.c" "${Q3_MINIZIP_SOURCE}/unzip.c" "${Q3_MINIZIP_SOURCE}/zip.c")
target_include_directories(q3_minizip SYSTEM PUBLIC "${Q3_MINIZIP_SOURCE}")
target_link_libraries(q3_minizip PUBLIC ZLIB::ZLIB)
target_compile_options(q3_minizip PRIVATE -w)  # not our code

set(header_only "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${header_only}")
foreach(dir CLI nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} missing: run scripts/bootstrap")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${header_only}/${dir}" SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${header_only}"
                                                                      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${header_only}")

if(Q3_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()

foreach(package CLI11 nlohmann_json GTest)
  string(TOLOWER ${package} lower)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake"
       "# Made by cmake/windows_deps.cmake: the targets already exist.\nset(${package}_FOUND TRUE)\n")
endforeach()

# Puts what a Qt program of this build loads at run time beside it, so it runs from the build
# folder under Wine: Qt's DLLs, the mingw-w64 runtime they were linked against, and the given
# plugins, each as SUBFOLDER=PLUGIN_TARGET. Runs before the build's test discovery runs it.
function(q3_put_qt_beside target)
  set(dir $<TARGET_FILE_DIR:${target}>)
  set(runtime)
  foreach(dll libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
    list(APPEND runtime ${Q3_QT_PREFIX}/bin/${dll}.dll)
  endforeach()
  set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}> ${runtime} ${dir})
  foreach(plugin IN LISTS ARGN)
    string(REPLACE "=" ";" parts ${plugin})
    list(GET parts 0 folder)
    list(GET parts 1 plugin_target)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin_target}> ${dir}/${folder})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM COMMAND_EXPAND_LISTS)
endfunction()

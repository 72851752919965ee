# Helpers that give every target of ours the same warnings and include root, and keep the
# libraries on one-way floors.
set(KV_WARNINGS -Wall -Wextra -Werror=return-type -Werror=unused-result)

# The floors, lowest first. A target may link libraries of its own floor and of the floors below
# it, never one above, and compiles no source of a folder above it; no file of a floor's folder
# includes a header of a folder above it. kv_check_floors() fails the configure otherwise, and on
# any cycle. Programs stand on the floor of their folder.
set(KV_FLOORS platform services store config link widgets features shell tools tests bench)
# The floor of each folder, the most specific first; paths are relative to KV_FLOOR_ROOT.
set(KV_FLOOR_FOLDERS Platform=platform Core=services Database=store Config=config Network=link
  Classes/Common=widgets Classes/Shell=shell Classes=features tools=tools tests=tests bench=bench)
if(NOT DEFINED KV_FLOOR_ROOT)
  set(KV_FLOOR_ROOT ${CMAKE_SOURCE_DIR})
endif()

# The floor of the folder that holds PATH (a file or folder), or empty when it lies in none.
function(kv_floor_of_path path out)
  file(RELATIVE_PATH relative ${KV_FLOOR_ROOT} ${path})
  set(${out} "" PARENT_SCOPE)
  foreach(entry IN LISTS KV_FLOOR_FOLDERS)
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 floor)
    if(relative STREQUAL folder OR relative MATCHES "^${folder}/")
      set(${out} ${floor} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(_kv_register_floor target floor)
  if(NOT floor OR NOT floor IN_LIST KV_FLOORS)
    message(FATAL_ERROR "${target}: FLOOR must be one of: ${KV_FLOORS}")
  endif()
  set_target_properties(${target} PROPERTIES KV_FLOOR ${floor})
  set_property(GLOBAL APPEND PROPERTY KV_FLOOR_TARGETS ${target})
endfunction()

function(kv_library name)
  cmake_parse_arguments(ARG "" "FLOOR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  _kv_register_floor(${name} "${ARG_FLOOR}")
endfunction()

# A program; FLOOR defaults to that of the folder it is made in.
function(kv_executable name)
  cmake_parse_arguments(ARG "" "FLOOR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(NOT ARG_FLOOR)
    kv_floor_of_path(${CMAKE_CURRENT_SOURCE_DIR} ARG_FLOOR)
  endif()
  _kv_register_floor(${name} "${ARG_FLOOR}")
endfunction()

# A GoogleTest suite run by ctest; every test gets its own fresh folders (tests/support), whether
# ctest gives it a process of its own or the whole binary runs in one.
# THREAD_CHECKED suites also run in the ThreadSanitizer build: they are built by the target
# kv_thread_checked and carry the label "thread-checked". TIMEOUT gives a suite whose tests run
# whole programs more time than the test scripts' default.
function(kv_test name)
  cmake_parse_arguments(ARG "THREAD_CHECKED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE kv_test_support ${ARG_LIBS})
  _kv_register_floor(${name} tests)
  set(labels)
  if(ARG_THREAD_CHECKED)
    add_dependencies(kv_thread_checked ${name})
    set(labels LABELS thread-checked)
  endif()
  if(ARG_TIMEOUT)
    list(APPEND labels TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KALVORIA_BUNDLE_DIR=${PROJECT_BINARY_DIR}/bundle" ${labels})
endfunction()
include(GoogleTest)

# The floor libraries that a library links directly ($<LINK_LIBRARY:...> wrappers seen through).
function(_kv_floor_links target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(result)
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" lib "${lib}")
    if(TARGET ${lib})
      get_target_property(floor ${lib} KV_FLOOR)
      if(floor)
        list(APPEND result ${lib})
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_kv_visit target path)
  if(target IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " cycle)
    set_property(GLOBAL APPEND PROPERTY KV_FLOOR_ERRORS "library cycle: ${cycle}")
    return()
  endif()
  get_property(done GLOBAL PROPERTY KV_FLOOR_VISITED)
  if(target IN_LIST done)
    return()
  endif()
  list(APPEND path ${target})
  _kv_floor_links(${target} links)
  foreach(lib IN LISTS links)
    _kv_visit(${lib} "${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KV_FLOOR_VISITED ${target})
endfunction()

# The sources of TARGET that lie in the folder of a floor above its own.
function(_kv_check_sources target level)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    kv_floor_of_path(${source} sourceFloor)
    if(sourceFloor)
      list(FIND KV_FLOORS ${sourceFloor} sourceLevel)
      if(sourceLevel GREATER level)
        file(RELATIVE_PATH shown ${KV_FLOOR_ROOT} ${source})
        get_target_property(floor ${target} KV_FLOOR)
        set_property(GLOBAL APPEND PROPERTY KV_FLOOR_ERRORS
          "upward source: ${target} (${floor}) compiles ${shown} (${sourceFloor})")
      endif()
    endif()
  endforeach()
endfunction()

# The includes of a header of a floor above the including file's, in every source and header of
# the floors' folders: one grep over the tree and one awk over its lines, so that the configure,
# which runs with every build, stays fast.
function(_kv_check_includes)
  list(JOIN KV_FLOORS " " floors)
  list(JOIN KV_FLOOR_FOLDERS " " folders)
  # The top folders once each: Classes/Common lies in Classes.
  set(present)
  foreach(entry IN LISTS KV_FLOOR_FOLDERS)
    string(REGEX REPLACE "[/=].*" "" folder ${entry})
    if(IS_DIRECTORY ${KV_FLOOR_ROOT}/${folder})
      list(APPEND present ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES present)
  if(NOT present)
    return()
  endif()
  execute_process(
    COMMAND grep -rIHn -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*\""
            --include=*.h --include=*.hpp --include=*.cpp --include=*.cc --include=*.c --include=*.inc ${present}
    COMMAND awk -v "floors=${floors}" -v "folders=${folders}" -f ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FloorIncludes.awk
    WORKING_DIRECTORY ${KV_FLOOR_ROOT}
    OUTPUT_VARIABLE found
    RESULTS_VARIABLE results)
  list(GET results 1 awkResult)
  if(NOT awkResult EQUAL 0)
    set_property(GLOBAL APPEND PROPERTY KV_FLOOR_ERRORS "the includes could not be checked (awk: ${awkResult})")
    return()
  endif()
  string(REGEX REPLACE "\n$" "" found "${found}")
  if(found)
    string(REPLACE "\n" ";" found "${found}")
    set_property(GLOBAL APPEND PROPERTY KV_FLOOR_ERRORS ${found})
  endif()
endfunction()

# Run once at the end of the configure (deferred below).
function(kv_check_floors)
  get_property(targets GLOBAL PROPERTY KV_FLOOR_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(floor ${target} KV_FLOOR)
    list(FIND KV_FLOORS ${floor} level)
    _kv_check_sources(${target} ${level})
    _kv_floor_links(${target} links)
    foreach(lib IN LISTS links)
      get_target_property(libFloor ${lib} KV_FLOOR)
      list(FIND KV_FLOORS ${libFloor} libLevel)
      if(libLevel GREATER level)
        set_property(GLOBAL APPEND PROPERTY KV_FLOOR_ERRORS
          "upward link: ${target} (${floor}) links ${lib} (${libFloor})")
      endif()
    endforeach()
    _kv_visit(${target} "")
  endforeach()
  _kv_check_includes()
  get_property(errors GLOBAL PROPERTY KV_FLOOR_ERRORS)
  if(errors)
    list(JOIN errors "\n  " text)
    list(JOIN KV_FLOORS ", " floors)
    message(FATAL_ERROR "Floors broken (${floors}, lowest first):\n  ${text}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kv_check_floors)

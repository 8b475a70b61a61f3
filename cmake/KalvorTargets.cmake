# Helpers that keep every subsystem's CMakeLists.txt to a few lines.

# kalvor_library(<name> [DIRECTORY <dir>] [EXCLUDE <file>...] [LIBS <target>...])
# A static library made of every .cpp/.h below the calling folder (or DIRECTORY).
function(kalvor_library name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${ARG_DIRECTORY}/*.cpp" "${ARG_DIRECTORY}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${excluded}$")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
endfunction()

# kalvor_test(<name> SOURCES <file>... [LIBS <target>...] [SESSION] [TIMEOUT <s>])
# One QtTest executable registered with CTest. Tests marked SESSION need the X11/D-Bus/PulseAudio
# test session (scripts/test-session.sh) and use the xcb platform; the others run offscreen.
# Every test gets its own scratch HOME and XDG folders so nothing touches the user's files.
function(kalvor_test name)
  cmake_parse_arguments(ARG "SESSION" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test kalvor_test_support ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  set(env
      "HOME=${home}"
      "XDG_CONFIG_HOME=${home}/.config"
      "XDG_DATA_HOME=${home}/.local/share"
      "XDG_CACHE_HOME=${home}/.cache"
      "KALVOR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests"
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARG_SESSION)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
    # One X server, one pointer and one clipboard: session tests take turns.
    set_tests_properties(${name} PROPERTIES LABELS session RESOURCE_LOCK test_session)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# kalvor_tests_in_folder(LIBS <target>... [TIMEOUT <s>])
# Registers every tst_*.cpp of the calling folder as one test. Files named tst_session_*.cpp run
# in the X11/D-Bus/PulseAudio test session; the others offscreen.
function(kalvor_tests_in_folder)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(source IN LISTS tests)
    get_filename_component(name "${source}" NAME_WE)
    set(session "")
    if(name MATCHES "^tst_session_")
      set(session SESSION)
    endif()
    set(timeout "")
    if(ARG_TIMEOUT)
      set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    kalvor_test(${name} SOURCES "${source}" LIBS ${ARG_LIBS} ${session} ${timeout})
  endforeach()
endfunction()

# kalvor_soname(<out> <library file>)
# The shared object name of a library, for one that is opened by name with dlopen (not linked).
function(kalvor_soname out library)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "The shared object name of ${library} cannot be read")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

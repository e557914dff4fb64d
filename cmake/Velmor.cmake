# Shared build helpers: one library per subsystem folder, tests and benchmarks.

set(VELMOR_PCH_HEADERS <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
    <QtCore/QHash> <QtCore/QDateTime> <QtSql/QSqlQuery> <QtSql/QSqlError> <memory> <vector> <functional>)

function(velmor_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_precompile_headers(${name} PRIVATE ${VELMOR_PCH_HEADERS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VELMOR_UNITY} UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# Sets out to TRUE when one of the given targets links QtWidgets, directly or through its libraries.
function(velmor_links_widgets out)
  set(result FALSE)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "Qt6::Widgets")
      set(result TRUE)
      break()
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} LINK_LIBRARIES)
      if(deps)
        list(APPEND todo ${deps})
      endif()
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Tests keep line tables only (a backtrace still names file and line): full debug information was
# most of their compile and link time.
set(VELMOR_TEST_DEBUG_INFO -g1)

# velmor_test(name SOURCES ... LIBS ... LABELS ... [DB])
# A DB test gets the template database (version 113 plus the new-install seed) built once per run.
function(velmor_test name)
  cmake_parse_arguments(A "DB" "" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_testsupport Qt6::Test ${A_LIBS})
  target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  # Test files are most of the build: they share one precompiled header, built once, that matches their
  # Qt modules (the test library's header reads which modules are linked).
  velmor_links_widgets(_widgets ${A_LIBS})
  if(_widgets)
    target_precompile_headers(${name} REUSE_FROM velmor_test_pch_gui)
  else()
    target_precompile_headers(${name} REUSE_FROM velmor_test_pch_core)
  endif()
  # The moc file of a test is mostly empty: loading the header would cost more than it saves.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_compile_options(${name} PRIVATE ${VELMOR_TEST_DEBUG_INFO})
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "VELMOR_TEMPLATE_DB=${VELMOR_TEMPLATE_DB}" "TZ=UTC")
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "${env}" TIMEOUT 600)
  if(A_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED template_db)
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/SubdirTests.cmake)

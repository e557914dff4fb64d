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

# Tests keep line tables only (a backtrace still names file and line): full debug information costs
# a good part of their compile and link time.
set(VELMOR_TEST_DEBUG_INFO -g1)

# Every test compiles against one precompiled header of the Qt modules (made once, by
# velmor_test_pch in tests/CMakeLists.txt): parsing them was most of a test's compile. GCC takes a
# precompiled header only where the macros it saw match, and the Qt test headers look at the module
# macros, so every test gets the same set whatever modules it links.
set(VELMOR_TEST_QT_DEFINES QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_SQL_LIB QT_NETWORK_LIB
    QT_TESTLIB_LIB QT_SERIALPORT_LIB QT_PRINTSUPPORT_LIB QT_CHARTS_LIB QT_OPENGL_LIB
    QT_OPENGLWIDGETS_LIB)

# velmor_test(name SOURCES ... LIBS ... LABELS ... [DB])
# A DB test gets the template database (version 113 plus the new-install seed) built once per run.
function(velmor_test name)
  cmake_parse_arguments(A "DB" "" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # Widgets for every test: with the shared module macros, QTEST_MAIN makes a QApplication.
  target_link_libraries(${name} PRIVATE velmor_testsupport Qt6::Test Qt6::Widgets ${A_LIBS})
  target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  target_compile_options(${name} PRIVATE ${VELMOR_TEST_DEBUG_INFO})
  target_compile_definitions(${name} PRIVATE ${VELMOR_TEST_QT_DEFINES})
  target_precompile_headers(${name} REUSE_FROM velmor_test_pch)
  # The generated moc collection of a test is all but empty: loading the header would cost more.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "VELMOR_TEMPLATE_DB=${VELMOR_TEMPLATE_DB}" "TZ=UTC")
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "${env}" TIMEOUT 600)
  if(A_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED template_db)
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/SubdirTests.cmake)

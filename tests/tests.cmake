# Every test of the suite, registered here alone: the GoogleTest suite, the
# shell tests of the manual, the examples and the completion, the checks of
# the install tree and the packages, and the coverage report after them all.
# Included from the top CMakeLists.txt after include(CTest).
set(TARVEX_GTEST_SOURCES "" CACHE PATH
  "Build GoogleTest from these sources (e.g. /usr/src/googletest, for a cross build) instead of using the installed one.")
if(BUILD_TESTING)
  if(TARVEX_GTEST_SOURCES)
    # Built for the target with its compiler; none of it is installed.
    set(INSTALL_GTEST OFF)
    add_subdirectory(${TARVEX_GTEST_SOURCES}/googletest googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  # Where the tests that skip say why, for ctest to print after its summary.
  set(tarvex_skip_log ${PROJECT_BINARY_DIR}/skipped.txt)
  if(TARVEX_CHECKED_STORES OR TARVEX_COVERAGE)
    set(test_core tarvex_core)
  else()
    tarvex_core_library(tarvex_core_checked ON)
    set(test_core tarvex_core_checked)
  endif()
  add_executable(tarvex_test
    tests/scan_test.cpp
    tests/scan_rows_test.cpp
    tests/scan_equivalence_test.cpp
    tests/scan_room_test.cpp
    tests/scan_tables_test.cpp
    tests/flags_test.cpp
    tests/flag_list_test.cpp
    tests/line_flags_test.cpp
    tests/cli_test.cpp
    tests/identity_test.cpp
    tests/property_test.cpp
    tests/fault_test.cpp
    tests/large_file_test.cpp
    tests/stream_test.cpp
    tests/program_harness.cpp
    tests/skip_log.cpp)
  target_link_libraries(tarvex_test PRIVATE ${test_core} GTest::gtest_main)
  target_compile_definitions(tarvex_test PRIVATE
    TARVEX_BINARY="$<TARGET_FILE:tarvex>"
    TARVEX_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # A cross build's tests start tarvex through the emulator that ctest runs them under.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    string(JOIN "\",\"" emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    target_compile_definitions(tarvex_test PRIVATE TARVEX_EMULATOR="${emulator}")
  endif()
  add_dependencies(tarvex_test tarvex)
  set(tarvex_test_properties ENVIRONMENT TARVEX_SKIP_LOG=${tarvex_skip_log})
  # With coverage, every test comes before the report.
  if(TARVEX_COVERAGE)
    list(APPEND tarvex_test_properties FIXTURES_REQUIRED coverage)
  endif()
  gtest_discover_tests(tarvex_test DISCOVERY_TIMEOUT 30 PROPERTIES ${tarvex_test_properties})

  add_test(NAME format COMMAND sh ${PROJECT_SOURCE_DIR}/tests/format_check.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(format PROPERTIES SKIP_RETURN_CODE 77)

  set(tarvex_tests ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME man_lint
    COMMAND sh ${tarvex_tests}/man_lint.sh ${PROJECT_SOURCE_DIR}/man/tarvex.1 ${PROJECT_VERSION})
  # In a cross build these run tarvex through the emulator.
  add_test(NAME install_tree
    COMMAND sh ${tarvex_tests}/install_tree.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
      ${CMAKE_COMMAND} ${PROJECT_VERSION} ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME example_wordfreq
    COMMAND sh ${tarvex_tests}/example_wordfreq.sh ${PROJECT_BINARY_DIR}
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvex>
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)
  add_test(NAME example_report
    COMMAND sh ${tarvex_tests}/example_report.sh ${PROJECT_BINARY_DIR}
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvex>
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)
  add_test(NAME man_samples
    COMMAND sh ${tarvex_tests}/man_samples.sh ${PROJECT_SOURCE_DIR}/man/tarvex.1 ${PROJECT_BINARY_DIR}
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvex>
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)
  add_test(NAME example_files
    COMMAND sh ${tarvex_tests}/example_files.sh ${PROJECT_SOURCE_DIR})
  add_test(NAME completion
    COMMAND bash ${tarvex_tests}/completion.sh ${PROJECT_SOURCE_DIR}/completion/tarvex.bash
      ${PROJECT_BINARY_DIR}/completion-files)
  add_test(NAME uninstall_list
    COMMAND sh ${tarvex_tests}/uninstall_list.sh ${CMAKE_COMMAND}
      ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake ${PROJECT_BINARY_DIR}/uninstall-list)
  # The engines the x86-64 dispatch takes, on emulated processors that have
  # each (no other family has a choice to make). A sanitizer's runtime does not
  # start under the emulator.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CMAKE_CROSSCOMPILING)
    add_executable(dispatched_engine tests/dispatched_engine.cpp)
    target_link_libraries(dispatched_engine PRIVATE ${test_core})
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
      set(tarvex_build_kind sanitized)
    else()
      set(tarvex_build_kind plain)
    endif()
    add_test(NAME engine_models
      COMMAND sh ${tarvex_tests}/engine_models.sh $<TARGET_FILE:tarvex>
        $<TARGET_FILE:dispatched_engine> ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/engine-models
        ${tarvex_build_kind})
    set_tests_properties(engine_models PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  set_tests_properties(man_lint PROPERTIES SKIP_RETURN_CODE 77)
  set_tests_properties(install_tree PROPERTIES LABELS package)
endif()

# The checks of the packages make native release builds: a cross build leaves
# them to the native one.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
  # Two release builds of this tree, for the checks of the packages.
  set(tarvex_release_out ${PROJECT_BINARY_DIR}/release-builds)
  add_test(NAME release_builds
    COMMAND sh ${tarvex_tests}/release_builds.sh ${PROJECT_SOURCE_DIR} ${tarvex_release_out})
  add_test(NAME package_reproducible
    COMMAND sh ${tarvex_tests}/package_reproducible.sh ${tarvex_release_out})
  add_test(NAME package_lint
    COMMAND sh ${tarvex_tests}/package_lint.sh ${tarvex_release_out})
  add_test(NAME package_owners
    COMMAND sh ${tarvex_tests}/package_owners.sh ${tarvex_release_out})
  add_test(NAME uninstall_after_packages
    COMMAND sh ${tarvex_tests}/uninstall_after_packages.sh ${tarvex_release_out} ${CMAKE_COMMAND}
      ${CMAKE_CPACK_COMMAND})
  add_test(NAME package_contents
    COMMAND sh ${tarvex_tests}/package_contents.sh ${tarvex_release_out} ${PROJECT_SOURCE_DIR}
      $<TARGET_FILE:${test_core}> ${CMAKE_COMMAND})
  add_test(NAME package_control
    COMMAND sh ${tarvex_tests}/package_control.sh ${tarvex_release_out} ${PROJECT_SOURCE_DIR}
      ${PROJECT_VERSION})
  set(tarvex_package_checks package_reproducible package_lint package_owners
    package_contents package_control uninstall_after_packages)
  set_tests_properties(release_builds PROPERTIES FIXTURES_SETUP release_builds)
  set_tests_properties(${tarvex_package_checks} PROPERTIES FIXTURES_REQUIRED release_builds)
  set_tests_properties(package_lint package_owners PROPERTIES SKIP_RETURN_CODE 77)
  # The slow ones, which build and check the install tree and the packages:
  # `ctest -LE package` (the test preset dev-quick) runs all the others.
  set_tests_properties(release_builds ${tarvex_package_checks} PROPERTIES LABELS package)
endif()

# A test that skips says why in the suite's summary: each shell test writes
# its reason under its own name to the log, as tarvex_test writes each skip's
# message there (tests/skip_log.cpp), and ctest prints the log after its
# summary, having emptied it before the run.
if(BUILD_TESTING)
  get_property(tarvex_shell_tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tarvex_shell_tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      TARVEX_SKIP_LOG=${tarvex_skip_log} TARVEX_TEST_NAME=${test})
  endforeach()
  set(tarvex_skip_summary "\"${CMAKE_COMMAND}\" \"-DTARVEX_SKIP_LOG=${tarvex_skip_log}\"")
  set(tarvex_skip_script "-P \"${PROJECT_SOURCE_DIR}/tests/skip_summary.cmake\"")
  file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
    "set(CTEST_CUSTOM_PRE_TEST [==[${tarvex_skip_summary} -DCLEAR=1 ${tarvex_skip_script}]==])\n"
    "set(CTEST_CUSTOM_POST_TEST [==[${tarvex_skip_summary} ${tarvex_skip_script}]==])\n")
endif()

if(BUILD_TESTING AND TARVEX_COVERAGE)
  get_property(other_tests DIRECTORY PROPERTY TESTS)
  set_property(TEST ${other_tests} APPEND PROPERTY FIXTURES_REQUIRED coverage)
  # Counts start from zero in every run.
  add_test(NAME coverage_reset
    COMMAND find ${PROJECT_BINARY_DIR}/CMakeFiles/tarvex_core.dir -name *.gcda -delete)
  set_tests_properties(coverage_reset PROPERTIES FIXTURES_SETUP coverage)
  add_test(NAME coverage_report
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/coverage-report.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(coverage_report PROPERTIES FIXTURES_CLEANUP coverage)
endif()

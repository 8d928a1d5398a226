# Run by ctest after every run of the tests (CTEST_CUSTOM_POST_TEST, in the
# build folder's CTestCustom.cmake), after its summary: why each test that
# skipped did, as the tests wrote it to TARVEX_SKIP_LOG; with CLEAR, before
# the run, the file is emptied instead.
if(CLEAR)
  file(REMOVE "${TARVEX_SKIP_LOG}")
elseif(EXISTS "${TARVEX_SKIP_LOG}")
  file(READ "${TARVEX_SKIP_LOG}" tarvex_reasons)
  message("Why they were skipped:\n${tarvex_reasons}")
endif()

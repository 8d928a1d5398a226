# Sourced by the shell tests: `skip REASON` ends the test as skipped (status
# 77), saying why on its output and in the suite's summary, through the file
# TARVEX_SKIP_LOG names (tests/skip_summary.cmake).
skip() {
  echo "skipped: $1"
  if [ -n "${TARVEX_SKIP_LOG-}" ]; then echo "${TARVEX_TEST_NAME-$0}: $1" >> "$TARVEX_SKIP_LOG"; fi
  exit 77
}

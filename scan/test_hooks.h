// Hooks into the scanner for the tests and the fuzz targets, not for the
// program: the choice of an engine, a tab on its own, and what the engines have
// learnt of the rows. Defined in test_hooks_impl.h.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_TEST_HOOKS_H
#define TARVEX_SCAN_TEST_HOOKS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scan.h"
#include "stream/text_stream.h"

// The engine Scan takes on this processor unless a test chose another.
ScanEngine DispatchedEngine();

// Makes Scan take `engine` from now on. Returns false, changing nothing, when
// it cannot.
bool UseEngine(ScanEngine engine);

// Writes one tab for the current line_pos, which already counts the tab's
// own column, and moves line_pos on to the tab stop, with the tab writers the
// rows and the engines use.
void WriteTabForTest(Output& out);

// Every byte at which an engine hands the text to the rows (one that some state
// copying runs acts on), in increasing order, found from the rows
// themselves: for tests that must reach every row.
std::string_view ActedOnBytes();

// The first byte on which a vector mask of `engine` disagrees with the bytes
// it is meant to stop at (those its state's rows act on, and the newline
// where the rows do more than copy it; a byte the rows copy before deciding
// on the byte after it, such as "*" in a comment, only by the byte after
// it), or -1 when all agree, or for the byte engine, which has no masks.
int FirstMaskMismatch(ScanEngine engine);

// What the rows see of the streams, for a reference that applies them a
// byte at a time over the whole input, apart from every engine: the test
// implements it. Peek gives kEnd at the end of the input.
class RowIo {
 public:
  virtual void Put(std::string_view text) = 0;
  virtual void Copy(int c) = 0;
  virtual void Tab() = 0;
  virtual void Warn(const char* message) = 0;
  virtual int Peek() = 0;
  virtual void Take() = 0;

 protected:
  ~RowIo() = default;
};

// Acts on c, taken and counted, in `state` (the number of a State,
// scan/states.h), through `io`: the scanner's rows themselves. Returns false
// where Scan returns 0.
bool ActOnRow(int& state, int c, RowIo& io);

// What the end of the input writes to `out` and reports in `state`, and
// Scan's result then: the scanner's end-of-input rows themselves.
int FinishRows(int state, Output& out);

// What the engines derive from the rows at compile time, as the text kept in
// scan/tables.txt.
std::string DerivedTables();

// The room a vector engine makes in the output before each step.
std::ptrdiff_t RoomPerStep();

#if defined(TARVEX_CHECKED_STORES)
// Checked builds end the process when a store of an engine could pass the end
// of the output buffer. This sets the room the vector engine makes before each
// step (0: the computed room), so that a test can see the check fire.
void SetRoomPerStepForTest(std::ptrdiff_t room);

// Checks a store of `size` bytes made `room` bytes before the end of an
// output buffer, as each store made without a look at the room is checked,
// and returns how far past the store's start the furthest store checked
// since reaches. A store past the end ends the process.
std::ptrdiff_t CheckedStoreReach(std::ptrdiff_t room, std::ptrdiff_t size);

// What a row stored without looking at the room, against what the build
// counted for it when it worked out the room an engine makes.
struct RowStore {
  int state;  // the number of a State
  int byte;
  int after;       // the byte after it, or kEnd
  bool by_engine;  // written by a vector engine itself, with one store
  std::ptrdiff_t counted;
  std::ptrdiff_t stored;  // how far past the output's next byte
};

// Runs every row of every state, under each look-ahead its rows tell apart,
// as an engine hands it to the rows; and each row a vector engine writes itself,
// as it writes it; with the tab settings in force. Reports go to err_fp.
std::vector<RowStore> MeasureRowStores();
#endif

#endif  // TARVEX_SCAN_TEST_HOOKS_H

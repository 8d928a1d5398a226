// The scanner's tables read plainly, one character at a time.
#ifndef TARVEX_TESTS_PLAIN_SCAN_H
#define TARVEX_TESTS_PLAIN_SCAN_H

#include "stream/text_stream.h"

namespace plain {

// Same contract as ::Scan and ::EmitTab, with no run copying and no blocks
// of spaces: every character goes through the state tables on its own.
int Scan(Input& in, Output& out);
void EmitTab(Output& out);

}  // namespace plain

#endif  // TARVEX_TESTS_PLAIN_SCAN_H

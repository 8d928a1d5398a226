// Document framing: the prologue, the page break and the heading of each file.
#ifndef TARVEX_DOCUMENT_DOCUMENT_H
#define TARVEX_DOCUMENT_DOCUMENT_H

#include "stream/text_stream.h"

// Makes the next file parameter the first of the document again, so that
// it gets the prologue. The prologue is written once per run.
void StartDocument();

// Frames and converts one file parameter: the prologue before the first
// file, a page break before each later one, then the heading (unless
// switched off) and the converted text. Returns only when the file was
// converted; a scan that fails ends the process with status 1.
void ProcessStandAlone(const char* name, Input& in, Output& out);

#endif  // TARVEX_DOCUMENT_DOCUMENT_H

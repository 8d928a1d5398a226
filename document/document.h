// Document framing: the prologue, the page break and the heading of each file.
#ifndef TARVEX_DOCUMENT_DOCUMENT_H
#define TARVEX_DOCUMENT_DOCUMENT_H

#include "driver/text_stream.h"

// 1 until the prologue has been written; once per process.
extern int first;

// Frames and converts one file parameter: the prologue before the first
// file, a page break before each later one, then the heading (unless
// switched off) and the converted text. Returns only when the file was
// converted; a scan that fails ends the process with status 1.
void ProcessStandAlone(const char* name, Input& in, Output& out);

#endif  // TARVEX_DOCUMENT_DOCUMENT_H

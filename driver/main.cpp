// tarvex: converts C program text into input for the Kesra document formatter.
#include "driver/walk.h"

int main(int argc, char** argv) { Run(argc, argv); }

// tarvex: converts C program text into input for the Kesra document formatter.
#include "driver/help.h"
#include "driver/walk.h"

int main(int argc, char** argv) {
  AnswerHelpOrVersion(argc, argv);
  WalkCommandLine(argc, argv);
}

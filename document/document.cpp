// Document framing: the prologue, the page break and the heading of each file.
#include "document/document.h"

#include "driver/run_state.h"
#include "scan/scan.h"

namespace {

int first = 1;  // the prologue is still to be written

// The defaults of one print style, used where no option text is given.
struct PrintStyle {
  const char* name;
  const char* font;
  const char* face;
  const char* size;
  const char* tabout;
};

constexpr PrintStyle kFixed = {"fixed", "Courier", "Base", "9p", "8s"};
constexpr PrintStyle kVarying = {"varying", "Times", "Slope", "10p", "3f"};
constexpr PrintStyle kSymbol = {"symbol", "Times", "Slope", "10p", "3f"};

const PrintStyle& ChosenStyle() {
  switch (style_option) {
  case 2: return kVarying;
  case 3: return kSymbol;
  default: return kFixed;  // none chosen, or fixed
  }
}

// Option texts are written as given, without escaping.
void WritePrologue(Output& out) {
  const PrintStyle& style = ChosenStyle();
  const char* font = font_option ? font_option : style.font;
  const char* size = size_option ? size_option : style.size;
  const char* line = line_option ? line_option : "1.1fx";
  const char* tabin = tabin_option ? tabin_option : "8";
  const char* tabout = tabout_option ? tabout_option : style.tabout;
  PutString(out, "@SysInclude { cdoc }\n");
  PutString(out, "@Use { @CP\n");
  PutFormat(out, "    style  { %s }\n", style.name);
  PutFormat(out, "    font   { %s }\n", font);
  PutFormat(out, "    size   { %s }\n", size);
  PutFormat(out, "    line   { %s }\n", line);
  PutFormat(out, "    tabin  { %s }\n", tabin);
  PutFormat(out, "    tabout { %s }\n", tabout);
  PutString(out, "{}\n");
  PutString(out, "}\n");
  PutString(out, "@Document\n");
  PutFormat(out, "    @InitialFont { \"%s\" \"%s\" \"%s\" }\n", font, style.face, size);
  PutFormat(out, "    @InitialBreak { lines \"%s\" nohyphen }\n", line);
  PutString(out, "//\n");
  PutString(out, "@Text @Begin\n\n");
}

}  // namespace

void StartDocument() { first = 1; }

void ProcessStandAlone(const char* name, Input& in, Output& out) {
  RefuseNumbersBesideTabOperators();
  if (first) {
    WritePrologue(out);
    first = 0;
  } else {
    PutString(out, "@NP\n\n");
  }
  if (headers_option) PutFormat(out, "{ Times Bold \"+3p\" } @Font \"%s\"\n@DP\n", name);
  if (Scan(in, out) == 0) {
    if (in.read_failed) Fatal("cannot read input file %s", name);
    Exit(1);
  }
}

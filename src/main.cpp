#include <string>

#include "control/settings.h"

// Joins the arguments with single blanks into the argument text.
int main(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  ParseOptions(text.c_str());
  return 0;
}

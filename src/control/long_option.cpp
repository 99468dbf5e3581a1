// SPDX-License-Identifier: MIT
#include "control/long_option.h"

// Take decides whether a value is shown at all; a non-empty valueWhenAbsent puts it in brackets,
// equals sign included.
std::string LongForm(const LongOption& option) {
  const std::string name = "--" + std::string(option.name);
  if (option.Take == nullptr) return name;
  const std::string value = "=" + std::string(option.valueName);
  return name + (option.valueWhenAbsent.empty() ? value : "[" + value + "]");
}

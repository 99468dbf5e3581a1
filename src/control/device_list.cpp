// SPDX-License-Identifier: MIT
#include "control/device_list.h"

#include <algorithm>
#include <cstring>

#include "console/escaped_text.h"
#include "records/settings.h"

namespace {

// Outputs up to this long line up in a column; a longer one pushes only its
// own line's text along.
constexpr std::size_t kLongestAligned = 24;

// Says where a device's binding comes from. The variable's name is built from the last character
// of the device name, which therefore must not be empty. A source without a text of its own falls
// through to the hint on how to bind the device.
std::string SourceText(const DeviceBinding& binding) {
  const std::string variable = BindingVariable(binding.name.back());
  switch (binding.source) {
    case BindingSource::kVariable: return "from " + variable;
    case BindingSource::kUnboundByVariable: return variable + " is set but empty";
    case BindingSource::kBuiltIn: return "built in (" + variable + " is not set)";
    case BindingSource::kNone:
    case BindingSource::kChosen: break;
  }
  return "set " + variable + " to bind it";
}

}  // namespace

std::string DeviceListText(const std::vector<DeviceBinding>& bindings,
                           const std::vector<std::string>& openFailures,
                           const SystemOutputList& outputs) {
  const SETTINGS defaults;
  std::vector<std::string> shown;
  std::size_t width = std::strlen("not bound");
  for (const DeviceBinding& binding : bindings) {
    shown.push_back(binding.pcm.empty() ? "not bound" : Escaped(binding.pcm));
    // Widths are taken after escaping, since an escape makes the text longer than the name it came
    // from.
    if (shown.back().size() <= kLongestAligned) width = std::max(width, shown.back().size());
  }
  std::string text = "Devices (/a0 to /a8) and what they play on:\n";
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const DeviceBinding& binding = bindings[i];
    // The min keeps the unsigned subtraction from wrapping: with a width of 12, "not bound" gets 3
    // blanks and a name of 40 characters gets none.
    const std::size_t padding = width - std::min(width, shown[i].size());
    text += "  " + binding.name + "  " + shown[i] + std::string(padding, ' ') + "  " +
            SourceText(binding);
    if (binding.name == defaults.szDeviceName) text += "; the default device";
    // An unbound device has no output to open, so its entry in openFailures is not shown.
    if (!binding.pcm.empty() && i < openFailures.size()) {
      text += openFailures[i].empty() ? "; opens" : "; does not open: " + Escaped(openFailures[i]);
    }
    text += '\n';
  }
  if (!outputs.failure.empty()) return text;
  text += "\nALSA outputs on this machine (bind one with " + BindingVariable('n') +
          "=<name>, or play on it with -D <name>):\n";
  // An empty list without a failure means the system was asked and offered nothing, which is worth
  // a line.
  if (outputs.outputs.empty()) text += "  none\n";
  for (const SystemOutput& output : outputs.outputs) {
    text += "  " + Escaped(output.name) + '\n';
    // The description's own lines stay lines; what else they hold is escaped.
    std::string_view description = output.description;
    while (!description.empty()) {
      const std::size_t end = std::min(description.find('\n'), description.size());
      text += "      " + Escaped(description.substr(0, end)) + '\n';
      // The last line may have no line feed, so the step past it is held to what remains.
      description.remove_prefix(std::min(end + 1, description.size()));
    }
  }
  return text;
}

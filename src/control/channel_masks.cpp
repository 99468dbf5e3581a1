// SPDX-License-Identifier: MIT
#include "control/channel_masks.h"

#include <algorithm>
#include <optional>

#include "console/error_lines.h"
#include "records/settings.h"

namespace {

constexpr ULONG kMaxChannel = 8;

// The mask of a list of channel numbers: bit 0 for channel 1. An empty list
// names no channel. Returns why the list is refused, or "".
std::string ReadList(std::string_view list, std::optional<BYTE>& mask) {
  BYTE bMask = 0;
  for (std::size_t start = 0; !list.empty();) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item = list.substr(start, comma - std::min(comma, start));
    if (item.empty()) return "a channel number is missing between the commas";
    ULONG ulChannel = 0;
    for (char ch : item) {
      if (ch < '0' || ch > '9') return "channels are numbers from 1 to 8, apart by commas";
      if (ulChannel <= kMaxChannel) ulChannel = ulChannel * 10 + static_cast<ULONG>(ch - '0');
    }
    if (ulChannel < 1 || ulChannel > kMaxChannel) return "channels are numbered 1 to 8";
    bMask |= static_cast<BYTE>(1u << (ulChannel - 1));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  mask = bMask;
  return "";
}

// Puts the list's mask in place of the slash option's, saying so when the
// slash option had set one; refuses a channel the frame does not have.
std::string ApplyList(const std::optional<BYTE>& mask, BYTE& bField, const char* pszName,
                      char chSlash) {
  if (!mask) return "";
  const ULONG ulChannels = Settings.ulChannels;
  for (ULONG ulChannel = 1; ulChannel <= kMaxChannel; ++ulChannel) {
    if ((*mask >> (ulChannel - 1) & 1) != 0 && ulChannel > ulChannels) {
      return std::string("--") + pszName + " names channel " + std::to_string(ulChannel) +
             ", but the tone has " + std::to_string(ulChannels) +
             (ulChannels == 1 ? " channel" : " channels");
    }
  }
  if (bField != 0 && bField != *mask) {
    ReportToPerson(std::string("--") + pszName + " holds over /" + chSlash +
                   std::to_string(bField));
  }
  bField = *mask;
  return "";
}

}  // namespace

std::string TakeMuteList(std::string_view value, LongOptionValues& values) {
  return ReadList(value, values.muteChannels);
}

std::string TakeInvertList(std::string_view value, LongOptionValues& values) {
  return ReadList(value, values.invertChannels);
}

std::string ApplyMuteList(const std::optional<BYTE>& mask) {
  return ApplyList(mask, Settings.bMuteMask, "mute", 'm');
}

std::string ApplyInvertList(const std::optional<BYTE>& mask) {
  return ApplyList(mask, Settings.bInvertMask, "invert", 'i');
}

// SPDX-License-Identifier: MIT
#include "control/channel_masks.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <optional>

#include "console/error_lines.h"
#include "platform/speaker_positions.h"
#include "records/settings.h"
#include "records/speakers.h"

namespace {

// Reads lists of channel numbers, ranges and speaker names, and turns them into the mute and
// invert byte masks in Settings. The work has two steps: the Take functions parse the text into a
// ChannelChoice kept in LongOptionValues and touch no setting, and the Apply functions resolve
// that choice against Settings.ulChannels, which must hold the tone's count by then. Both steps
// return "" on success or the reason for a refusal, and a refusal leaves the stored choice and the
// mask as they were.
constexpr ULONG kMaxChannel = 8;

// The short names of the WAVE channel mask's speakers, by position, and the
// rear ones as ALSA writes them.
struct SpeakerName {
  std::string_view name;
  BYTE bPosition;
};
// Two names may share a position, as BL and RL do, so both set the same bit. The names stand in
// capitals because Speaker raises the letters of the item alone before it compares.
constexpr SpeakerName kSpeakerShortNames[] = {
    {"FL", kSpeakerFrontLeft},          {"FR", kSpeakerFrontRight},
    {"FC", kSpeakerFrontCentre},        {"LFE", kSpeakerLowFrequency},
    {"BL", kSpeakerRearLeft},           {"BR", kSpeakerRearRight},
    {"FLC", kSpeakerFrontLeftOfCentre}, {"FRC", kSpeakerFrontRightOfCentre},
    {"BC", kSpeakerRearCentre},         {"SL", kSpeakerSideLeft},
    {"SR", kSpeakerSideRight},          {"TC", kSpeakerTopCentre},
    {"TFL", kSpeakerTopFrontLeft},      {"TFC", kSpeakerTopFrontCentre},
    {"TFR", kSpeakerTopFrontRight},     {"TBL", kSpeakerTopRearLeft},
    {"TBC", kSpeakerTopRearCentre},     {"TBR", kSpeakerTopRearRight},
    {"RL", kSpeakerRearLeft},           {"RR", kSpeakerRearRight},
    {"RC", kSpeakerRearCentre},
};

constexpr const char* kListForm =
    "channels are numbers from 1 to 8, ranges (4-6) or speakers (FL FR FC LFE BL BR SL SR), "
    "apart by commas";

std::optional<BYTE> Speaker(std::string_view item) {
  for (const SpeakerName& speaker : kSpeakerShortNames) {
    // The form of std::equal with both ends compares lengths too, so "F" or "FLX" does not match
    // "FL".
    if (std::equal(item.begin(), item.end(), speaker.name.begin(), speaker.name.end(),
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; })) {
      return speaker.bPosition;
    }
  }
  return std::nullopt;
}

// A channel number of 1 to 8; 0 when the text is not one (too large, or not digits).
ULONG ChannelNumber(std::string_view digits) {
  // One digit is the whole grammar here: "08" and "12" both give 0, which ReadItem reports as out
  // of range.
  if (digits.empty() || digits.size() > 1 || digits[0] < '1' || digits[0] > '8') return 0;
  return static_cast<ULONG>(digits[0] - '0');
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One item of a list into the choice; returns why it is refused, or "".
std::string ReadItem(std::string_view item, ChannelChoice& choice) {
  if (item.empty()) return "a channel number is missing between the commas";
  // Speaker names are tried before numbers; an item that is neither ends in the kListForm refusal
  // below.
  if (const std::optional<BYTE> speaker = Speaker(item)) {
    choice.ulSpeakers |= 1ul << *speaker;
    return "";
  }
  const std::size_t dash = item.find('-');
  const std::string_view first = item.substr(0, dash);
  // A single number is treated as a range of one, so "3" runs the loop below once. "4-" leaves an
  // empty last part, which AllDigits refuses.
  const std::string_view last = dash == std::string_view::npos ? first : item.substr(dash + 1);
  if (!AllDigits(first) || !AllDigits(last)) return kListForm;
  const ULONG ulFirst = ChannelNumber(first), ulLast = ChannelNumber(last);
  if (ulFirst == 0 || ulLast == 0) return "channels are numbered 1 to 8";
  // The refusal swaps the ends for the person: "6-4" is answered with "write 4-6".
  if (ulFirst > ulLast) return "a range goes up: write " + std::string(last) + "-" + std::string(first);
  for (ULONG ulChannel = ulFirst; ulChannel <= ulLast; ++ulChannel) {
    // Channel n is bit n-1: "4-6" sets bits 3, 4 and 5, which is 56. A channel named twice sets
    // its bit once.
    choice.bNumbers |= static_cast<BYTE>(1u << (ulChannel - 1));
  }
  return "";
}

// The choice a list of items makes; an empty list names no channel.
std::string ReadList(std::string_view list, std::optional<ChannelChoice>& result) {
  ChannelChoice choice;
  for (std::size_t start = 0; !list.empty();) {
    const std::size_t comma = list.find(',', start);
    // At the last item comma is npos, and the count stays so large that substr takes all that is
    // left. A list that ends in a comma leaves an empty last item, which ReadItem refuses.
    const std::string reason =
        ReadItem(list.substr(start, comma - std::min(comma, start)), choice);
    if (!reason.empty()) return reason;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Reached only when every item was read, so a refused list leaves result untouched. An empty
  // list still stores a choice with no bits, which differs from an option that was not given.
  result = choice;
  return "";
}

std::string ChannelsWord(ULONG ulChannels) {
  return std::to_string(ulChannels) + (ulChannels == 1 ? " channel" : " channels");
}

// The mask of the channels the choice names in the tone's channels, or why
// it names one the tone does not have.
std::string Resolved(const ChannelChoice& choice, const char* pszName, BYTE& bMask) {
  const ULONG ulChannels = Settings.ulChannels;
  const ULONG ulFramed = std::min(ulChannels, kMaxChannel);  // a frame holds at most 8
  bMask = 0;
  for (ULONG ulChannel = 1; ulChannel <= kMaxChannel; ++ulChannel) {
    if ((choice.bNumbers >> (ulChannel - 1) & 1) == 0) continue;
    // A number beyond the tone's count is refused, not dropped: "--mute=5" with a tone of 2
    // channels ends here.
    if (ulChannel > ulChannels) {
      return std::string("--") + pszName + " names channel " + std::to_string(ulChannel) +
             ", but the tone has " + ChannelsWord(ulChannels);
    }
    bMask |= static_cast<BYTE>(1u << (ulChannel - 1));
  }
  for (BYTE bSpeaker = 0; bSpeaker < kSpeakerPositions; ++bSpeaker) {
    if ((choice.ulSpeakers >> bSpeaker & 1) == 0) continue;
    // Looks for the first channel whose position is this speaker; reaching ulFramed means that
    // none has it.
    ULONG ulChannel = 0;
    while (ulChannel < ulFramed && WavePosition(ulChannels, ulChannel) != bSpeaker) ++ulChannel;
    if (ulChannel == ulFramed) {
      return std::string("--") + pszName + " names the " + kSpeakerNames[bSpeaker] +
             " speaker, but a tone of " + ChannelsWord(ulChannels) + " has none";
    }
    // Numbers and speakers go into one mask, so a channel named both ways is simply set once.
    bMask |= static_cast<BYTE>(1u << ulChannel);
  }
  return "";
}

// Puts the mask in place of the slash option's, saying so when the slash
// option had set another one.
void Replace(BYTE bMask, BYTE& bField, const char* pszName, char chSlash) {
  // A slash mask of 0 or one equal to the new mask is replaced without a line, as nothing the
  // person set is lost.
  if (bField != 0 && bField != bMask) {
    ReportToPerson(std::string("--") + pszName + " holds over /" + chSlash + std::to_string(bField));
  }
  bField = bMask;
}

}  // namespace

std::string TakeMuteList(std::string_view value, LongOptionValues& values) {
  return ReadList(value, values.muteChannels);
}

std::string TakeInvertList(std::string_view value, LongOptionValues& values) {
  return ReadList(value, values.invertChannels);
}

std::string TakeSoloChannel(std::string_view value, LongOptionValues& values) {
  constexpr const char* kOneChannel = "one channel: a number from 1 to 8 or a speaker (FC)";
  // The comma is refused before parsing, because "3,3" would set a single bit and pass the count
  // below.
  if (value.find(',') != std::string_view::npos) return kOneChannel;
  std::optional<ChannelChoice> choice;
  const std::string reason = ReadList(value, choice);
  if (!reason.empty()) return reason;
  // Counts the channels named: "4-6" gives 3 and is refused, while "4-4" gives 1 and is taken.
  if (value.empty() || std::popcount(choice->bNumbers) + std::popcount(choice->ulSpeakers) != 1) {
    return kOneChannel;
  }
  values.soloChannel = choice;
  return "";
}

std::string ApplyMuteList(const std::optional<ChannelChoice>& mute,
                          const std::optional<ChannelChoice>& solo) {
  if (mute && solo) return "--solo mutes every other channel: give --solo or --mute, not both";
  BYTE bMask = 0;
  if (mute) {
    if (std::string reason = Resolved(*mute, "mute", bMask); !reason.empty()) return reason;
    Replace(bMask, Settings.bMuteMask, "mute", 'm');
  } else if (solo) {
    if (std::string reason = Resolved(*solo, "solo", bMask); !reason.empty()) return reason;
    // Solo is stored as the complement within the frame: with 6 channels bEvery is 63, and solo of
    // channel 3 (mask 4) mutes 59. The cap at 8 channels keeps the mask within a byte.
    const BYTE bEvery = static_cast<BYTE>((1u << std::min(Settings.ulChannels, kMaxChannel)) - 1);
    Replace(static_cast<BYTE>(bEvery & ~bMask), Settings.bMuteMask, "solo", 'm');
  }
  return "";
}

std::string ApplyInvertList(const std::optional<ChannelChoice>& invert) {
  if (!invert) return "";
  BYTE bMask = 0;
  if (std::string reason = Resolved(*invert, "invert", bMask); !reason.empty()) return reason;
  Replace(bMask, Settings.bInvertMask, "invert", 'i');
  return "";
}

// SPDX-License-Identifier: MIT
#include "platform/alsa/pcm_format.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/channel_map.h"
#include "platform/alsa/device_binding.h"
#include "platform/alsa/error_texts.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/pcm_sizes.h"

namespace {

// The refusal in RefuseRate spells out both rate limits in its text, so a change here must be made
// there too.
constexpr ULONG kMinRate = 1000;
constexpr ULONG kMaxRate = 768000;
constexpr ULONG kMaxChannels = 8;

// What the device may be given for the program's samples, in the order tried:
// the program's own format first, then the containers that hold its values.
struct SampleFormat {
  ULONG bits;
  snd_pcm_format_t format;
  ULONG bytes;  // of the program's sample
  Repacking repacking;
};
// The order matters twice: ChooseFormat takes the first row that fits, and RefuseBits names each
// width once only because rows of equal bits stand together.
constexpr std::array<SampleFormat, 8> kFormats = {{
    {8, SND_PCM_FORMAT_U8, 1, Repacking::kNone},
    {8, SND_PCM_FORMAT_S16_LE, 1, Repacking::kUnsigned8InHigh},
    {16, SND_PCM_FORMAT_S16_LE, 2, Repacking::kNone},
    {16, SND_PCM_FORMAT_S32_LE, 2, Repacking::kSigned16InHigh},
    {24, SND_PCM_FORMAT_S24_3LE, 3, Repacking::kNone},
    {24, SND_PCM_FORMAT_S24_LE, 3, Repacking::kPacked24InLow},
    {24, SND_PCM_FORMAT_S32_LE, 3, Repacking::kPacked24InHigh},
    {32, SND_PCM_FORMAT_S32_LE, 4, Repacking::kNone},
}};

// Only used to word a refusal; SetUpPcm takes other rates too if the device does. Ascending, as
// OneOf lists them in the order given.
constexpr std::array<unsigned, 15> kCommonRates = {8000,   11025,  16000,  22050,  32000,
                                                   44100,  48000,  88200,  96000,  176400,
                                                   192000, 352800, 384000, 705600, 768000};

// What the device does with samples, for the refusals: "play" or "record".
const char* Verb(snd_pcm_t* pcm) {
  return snd_pcm_stream(pcm) == SND_PCM_STREAM_CAPTURE ? "record" : "play";
}

// "8, 16 or 24"; what does not fit in the room ends in "...".
std::string OneOf(const std::vector<unsigned>& values) {
  constexpr std::size_t kRoom = 36;
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string value = std::to_string(values[i]);
    const char* joint = i == 0 ? "" : i + 1 == values.size() ? " or " : ", ";
    // The 6 allows for a joint and a little more. With the common rates from 8000 up, the fifth
    // passes at 25 + 5 + 6 = 36 and the sixth fails at 32 + 5 + 6 = 43, which gives "8000, 11025,
    // 16000, 22050, 32000, ...".
    if (text.size() + value.size() + 6 > kRoom) return text + ", ...";
    text += joint + value;
  }
  return text;
}

// Called while `space` is not yet narrowed to a format, so each width is tested against all the
// device offers with interleaved access.
ULONG RefuseBits(snd_pcm_t* pcm, snd_pcm_hw_params_t* space, const char* device, ULONG bits) {
  std::vector<unsigned> taken;
  for (const auto& format : kFormats) {
    if ((taken.empty() || taken.back() != format.bits) &&
        snd_pcm_hw_params_test_format(pcm, space, format.format) == 0) {
      taken.push_back(format.bits);
    }
  }
  if (taken.empty()) {
    return Fail(MIXERR_UNSUPPORTED_BITS,
                "%s cannot %s %lu-bit samples; it takes none of 8, 16, 24 or 32 bits.", device,
                Verb(pcm), static_cast<unsigned long>(bits));
  }
  return Fail(MIXERR_UNSUPPORTED_BITS, "%s cannot %s %lu-bit samples; it takes %s bits.", device,
              Verb(pcm), static_cast<unsigned long>(bits), OneOf(taken).c_str());
}

// ChooseFormat has narrowed `space` to one format by now, so the counts named are those that go
// with that format, not all the device has.
ULONG RefuseChannels(snd_pcm_t* pcm, snd_pcm_hw_params_t* space, const char* device,
                     ULONG channels) {
  std::vector<unsigned> taken;
  for (unsigned count = 1; count <= kMaxChannels; ++count) {
    if (snd_pcm_hw_params_test_channels(pcm, space, count) == 0) taken.push_back(count);
  }
  const char* plural = channels == 1 ? "" : "s";
  // The device takes no count from 1 to 8 with this format, so its own limits are named, which may
  // lie above kMaxChannels.
  if (taken.empty()) {
    unsigned low = 0, high = 0;
    snd_pcm_hw_params_get_channels_min(space, &low);
    snd_pcm_hw_params_get_channels_max(space, &high);
    return Fail(MIXERR_UNSUPPORTED_CHANNELS, "%s cannot %s %lu channel%s; it takes %u to %u.",
                device, Verb(pcm), static_cast<unsigned long>(channels), plural, low, high);
  }
  // "1 to 8" for an unbroken run of three or more counts, else each of them.
  const bool unbroken = taken.size() >= 3 && taken.back() - taken.front() + 1 == taken.size();
  // Counts 1 to 8 give 8 - 1 + 1 = 8, the size of the list, hence "1 to 8"; 2, 4, 6 and 8 give 7
  // against a size of 4 and are listed one by one, as are just 1 and 2.
  const std::string counts = unbroken ? std::to_string(taken.front()) + " to " +
                                            std::to_string(taken.back())
                                      : OneOf(taken);
  return Fail(MIXERR_UNSUPPORTED_CHANNELS, "%s cannot %s %lu channel%s; it takes %s.", device,
              Verb(pcm), static_cast<unsigned long>(channels), plural, counts.c_str());
}

// Format and channels are fixed in `space` at this point, so the rates named are those that go
// with both.
ULONG RefuseRate(snd_pcm_t* pcm, snd_pcm_hw_params_t* space, const char* device, ULONG rate) {
  unsigned low = 0, high = 0;
  int dir = 0;
  snd_pcm_hw_params_get_rate_min(space, &low, &dir);
  snd_pcm_hw_params_get_rate_max(space, &high, &dir);
  // The device's range is cut to the one SetUpPcm accepts, so that no refusal offers a rate that
  // would be refused in turn. A device whose range lies wholly outside ends up with low above
  // high.
  low = std::max<unsigned>(low, kMinRate);
  high = std::min<unsigned>(high, kMaxRate);
  const auto asked = static_cast<unsigned long>(rate);
  if (low > high) {
    return Fail(MIXERR_UNSUPPORTED_RATE,
                "%s cannot %s at %lu Hz, nor at any rate from 1000 to 768000 Hz.", device,
                Verb(pcm), asked);
  }
  // A range the device takes throughout, or only some rates in it?
  if (low == high || snd_pcm_hw_params_test_rate(pcm, space, low + (high - low) / 2 + 1, 0) == 0) {
    // One probe just past the middle decides: between 44100 and 48000 it is 44100 + 1950 + 1 =
    // 46051, which a device with only those two rates refuses and one that takes the whole range
    // accepts.
    return Fail(MIXERR_UNSUPPORTED_RATE, "%s cannot %s at %lu Hz; it takes %u to %u Hz.", device,
                Verb(pcm), asked, low, high);
  }
  std::vector<unsigned> taken;
  for (unsigned common : kCommonRates) {
    if (common >= low && common <= high &&
        snd_pcm_hw_params_test_rate(pcm, space, common, 0) == 0) {
      taken.push_back(common);
    }
  }
  return Fail(MIXERR_UNSUPPORTED_RATE, "%s cannot %s at %lu Hz; it takes %s Hz.", device,
              Verb(pcm), asked, OneOf(taken).c_str());
}

// The first of the formats for `bits` that the device takes with `channels`
// and `rate`, narrowing *params to it; else the first it takes at all, for the
// refusal to name what does not fit with it; else nullptr.
const SampleFormat* ChooseFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, ULONG bits,
                                 ULONG channels, ULONG rate) {
  snd_pcm_hw_params_t* trial = nullptr;
  snd_pcm_hw_params_alloca(&trial);
  const SampleFormat* taken = nullptr;
  for (const auto& format : kFormats) {
    if (format.bits != bits) continue;
    // Each format starts from a fresh copy, because setting a value narrows the space for good and
    // a failed attempt must not limit the next one.
    snd_pcm_hw_params_copy(trial, params);
    if (snd_pcm_hw_params_set_format(pcm, trial, format.format) < 0) continue;
    // Remembered even if channels or rate fail below, so the caller can tell a format that is not
    // taken from one that does not go with the rest.
    if (taken == nullptr) taken = &format;
    if (channels >= 1 && channels <= kMaxChannels && rate >= kMinRate && rate <= kMaxRate &&
        snd_pcm_hw_params_set_channels(pcm, trial, channels) == 0 &&
        snd_pcm_hw_params_set_rate(pcm, trial, rate, 0) == 0) {
      // A later row can win: if the device takes U8 in mono only but S16_LE in stereo, 8-bit
      // stereo fails on the first row and settles on the second.
      snd_pcm_hw_params_copy(params, trial);
      return &format;
    }
  }
  // `params` is still as the caller passed it. Narrowed to this format alone, it makes the
  // caller's own channel or rate step fail, and that step words the refusal.
  if (taken != nullptr) snd_pcm_hw_params_set_format(pcm, params, taken->format);
  return taken;
}

ULONG SetUpFailed(const DeviceBinding& device, const char* step, int error) {
  return Fail(MIXERR_SETUP_FAILED, "%s refused %s: %s", OutputLabel(device).c_str(), step,
              AlsaReason(error).c_str());
}

}  // namespace

// Settles format, channels and rate in that order, each refusal being worded from the space the
// earlier steps left. `layout` is written only once the device has accepted everything, so a
// failure leaves it untouched.
ULONG SetUpPcm(snd_pcm_t* pcm, const DeviceBinding& device, ULONG bits, ULONG channels, ULONG rate,
               PcmLayout* layout) {
  ForgetAlsaMessages();
  const char* name = device.name.c_str();
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  if (int error = snd_pcm_hw_params_any(pcm, params); error < 0) {
    return SetUpFailed(device, "every format", error);
  }
  if (int error = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
      error < 0) {
    return SetUpFailed(device, "interleaved samples", error);
  }

  const SampleFormat* format = ChooseFormat(pcm, params, bits, channels, rate);
  if (format == nullptr) return RefuseBits(pcm, params, name, bits);
  // The limits are checked before the call, so a count of zero or above eight is refused even if
  // the device would take it. After a full match in ChooseFormat this only sets the same count
  // again.
  if (channels < 1 || channels > kMaxChannels || snd_pcm_hw_params_set_channels(pcm, params, channels) < 0) {
    return RefuseChannels(pcm, params, name, channels);
  }
  // The exact rate or none: ALSA's "near" would play at another pitch.
  if (rate < kMinRate || rate > kMaxRate || snd_pcm_hw_params_set_rate(pcm, params, rate, 0) < 0) {
    return RefuseRate(pcm, params, name, rate);
  }

  // Must come before snd_pcm_hw_params, which picks one configuration out of what is left of the
  // space and installs it.
  ChoosePcmSizes(pcm, params);
  if (int error = snd_pcm_hw_params(pcm, params); error < 0) {
    return SetUpFailed(device, "the format", error);
  }
  PcmSizes sizes;
  if (int error = SetStartAndWakeUp(pcm, params, &sizes); error < 0) {
    // The format is already installed here, so it is taken off again before the failure is
    // reported.
    snd_pcm_hw_free(pcm);
    return SetUpFailed(device, "the start and wake-up points", error);
  }

  // Counts the program's bytes, not the device's: 24-bit stereo is 3 * 2 = 6 bytes a frame, even
  // where S32_LE gives the device 8.
  layout->ulFrameBytes = format->bytes * channels;
  layout->ulFramesPerSecond = rate;
  // Follows the program's samples too: 8-bit ones are unsigned with their middle at 0x80, the
  // wider ones signed around zero.
  layout->bSilence = bits == 8 ? 0x80 : 0x00;
  layout->repacking = format->repacking;
  layout->ringFrames = sizes.ringFrames;
  layout->periodFrames = sizes.periodFrames;
  layout->leadInFrames = LeadInFrames(rate);
  // For capture, channelOrder stays as the caller set it.
  if (snd_pcm_stream(pcm) == SND_PCM_STREAM_PLAYBACK) {
    AlsaChannelMaps maps(pcm);
    layout->channelOrder = ChooseChannelOrder(maps, static_cast<unsigned>(channels));
  }
  return 0;
}

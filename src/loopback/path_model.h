// SPDX-License-Identifier: MIT
#pragma once
// How each captured channel relates to the sent ones over a stretch: which
// sent channels it carries, at what gains, how many frames late; fitted by
// least squares, and used to say what each captured sample should be.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"

// The frames a channel may lie late or early against the others.
inline constexpr int kMostSkew = 32;

struct ChannelModel {
  std::vector<double> gains;  // of each sent channel
  int lag = 0;  // the captured channel holds sent frame f at capture frame f + offset + lag
  bool bSignal = false;  // the sent channels explain it
};

class PathModel {
 public:
  // sent(f, i): sample i of signal frame f; got(c, j): sample j of capture frame c.
  using SentAt = std::function<LONG(std::int64_t, ULONG)>;
  using GotAt = std::function<LONG(std::int64_t, ULONG)>;

  PathModel() = default;
  // Fitted over `frames` frames of the signal from `from`, found in the
  // capture at `offset`; `full`: the sample width's full scale (2^(bits-1)).
  PathModel(ULONG channels, double full, const SentAt& sent, const GotAt& got, std::int64_t from,
            std::int64_t offset, ULONG frames);

  const std::vector<ChannelModel>& Channels() const { return channels_; }
  bool AnySignal() const;
  // Counts every channel's lag `by` frames later.
  void ShiftLags(int by) {
    for (ChannelModel& m : channels_)
      if (m.bSignal) m.lag += by;
  }
  // Every channel carries its own sent channel, unchanged and in time.
  bool Identity() const;
  // What captured channel j should hold for signal frame f, before rounding
  // and the limits of the width.
  double Predicted(ULONG j, std::int64_t f, const SentAt& sent) const {
    const ChannelModel& m = channels_[j];
    double value = 0;
    for (ULONG i = 0; i < m.gains.size(); ++i)
      if (m.gains[i] != 0) value += m.gains[i] * sent(f - m.lag, i);
    return value;
  }
  // The same as the sample it comes back as.
  LONG Rounded(double value) const {
    return static_cast<LONG>(std::clamp(std::nearbyint(value), -full_, full_ - 1));
  }
  // Whether `value` is beyond what the width holds, so that it comes back
  // held at the limit (a value one code beyond it, as an inverted most
  // negative code is, is the limit's own rounding).
  bool Beyond(double value) const { return value > full_ || value < -full_ - 1; }

 private:
  std::vector<ChannelModel> channels_;
  double full_ = 0;
};

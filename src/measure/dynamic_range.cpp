// SPDX-License-Identifier: MIT
#include "measure/dynamic_range.h"

#include "measure/distortion.h"

// Offsets the THD+N from MeasureDistortion by the level sent, not the level returned: -60 dBFS
// sent and -50 dB THD+N give 110 dB.
DynamicRange MeasureDynamicRange(std::span<const double> captured, double rate_hz, double tone_hz,
                                 double sent_dbfs) {
  const Distortion distortion = MeasureDistortion(captured, rate_hz, tone_hz);
  return {distortion.fundamental_dbfs, distortion.thd_n_db, -sent_dbfs - distortion.thd_n_db,
          -sent_dbfs - distortion.thd_n_a_weighted_db};
}

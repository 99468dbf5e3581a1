// SPDX-License-Identifier: MIT
#include "control/measure_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "measure/ccif_imd.h"
#include "measure/crosstalk.h"
#include "measure/decibels.h"
#include "measure/distortion.h"
#include "measure/dynamic_range.h"
#include "measure/frequency_response.h"
#include "measure/jitter.h"
#include "measure/noise.h"
#include "measure/smpte_imd.h"
#include "measure/tone_level.h"
#include "console/figure_text.h"

namespace {

// What a steady part leaves out at each end: the path's settling after the
// part's start, and the step to the next part.
constexpr double kGuardSeconds = 0.1;
// A channel whose level tone comes back below this has returned nothing.
constexpr double kLeastToneDbfs = -100.0;
// A tone with this much else beside it (in dB relative to it) is not what came back.
constexpr double kMostRestDb = -20.0;
// A part whose sound comes back this far below what the level tone's gain
// gives has not come back: the loop stopped before it.
constexpr double kMostLossDb = 30.0;
// Stands for a figure the analysis could not give, such as a -3 dB point that was not found or a
// missing upper CCIF product, so that its key still appears in the entry. NaN compares unequal
// even to itself: test it with std::isfinite or std::isnan, never with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();


// Channels are counted from 0 in the code and from 1 in the report: channel 0 reads "channel 1".
// Entry() also finds a channel's entry by this text, so both must keep using this function.
std::string ChannelName(ULONG channel) { return "channel " + std::to_string(channel + 1); }

REPORT_ENTRY ChannelEntry(ULONG channel) {
  return {ChannelName(channel), {{"channel", static_cast<int>(channel + 1)}}, {}, {}};
}

// The curve has no third axis here; Response() fills z_key and z afterwards for its phase.
REPORT_CURVE CurveOf(const std::string& key, const Curve& curve, const std::string& y_key) {
  return {key, "frequency_hz", y_key, curve.frequency_hz, curve.level_db, "", {}};
}

// Gathers one outcome over a single Run(). Level() goes first and leaves each channel's gain in
// gains_, AllPartsCameBack() judges the other parts against those gains, and then one method per
// kind of part cuts its samples, calls its analysis and writes an entry per channel. The same
// methods append the values that Summary() later reduces to the worst channel. Nothing is cleared
// between runs, so a second Run() on the same object would add to the first one's results.
class Figures {
 public:
  Figures(const MeasureSequence& sequence, const CapturedChannels& captured,
          const CapturePlacement& placement)
      : sequence_(sequence),
        captured_(captured),
        placement_(placement),
        rate_(sequence.Format().ulSamplesPerSec),
        channels_(sequence.Format().ulChannels) {}

  // The report's head is filled before any check, so a refused outcome still carries the rate, the
  // latency and the notes, but no summary. The order of sections in the report follows from the
  // order in which the parts come in the sequence.
  MeasureOutcome Run() {
    MEASUREMENT_REPORT& report = outcome_.report;
    report.rate_hz = rate_;
    report.bits = sequence_.Format().ulBitsPerSample;
    report.channels = channels_;
    report.sequence_seconds = static_cast<double>(sequence_.Frames()) / rate_;
    // A delay of 480 frames at 48000 Hz gives 10 ms. An unknown delay is NaN and stays NaN through
    // this sum, which Summary() then words as "latency unknown".
    report.latency_ms = placement_.delay_frames * 1000.0 / rate_;
    report.notes = placement_.notes;
    for (const std::string& left : sequence_.LeftOut()) report.notes.push_back(left + ": left out");
    // The order matters: AllPartsCameBack() indexes gains_ by channel, and that is complete only
    // once Level() has returned true.
    if (!Level() || !AllPartsCameBack()) return outcome_;
    for (const SEQUENCE_PART& part : sequence_.Parts()) {
      switch (part.kind) {
        case PART_KIND::kResponse: Response(part); break;
        case PART_KIND::kNoise: Noise(part); break;
        case PART_KIND::kDynamicRange: DynamicRangePart(part); break;
        case PART_KIND::kThd: Thd(part); break;
        case PART_KIND::kSmpte: Smpte(part); break;
        case PART_KIND::kCcif: Ccif(part); break;
        case PART_KIND::kCrosstalk: CrosstalkPart(part); break;
        case PART_KIND::kJitter: JitterPart(part); break;
        // Silence and marker have no figures of their own, and the level part has already been
        // measured by Level().
        default: break;
      }
    }
    report.summary = Summary();
    return outcome_;
  }

 private:
  // The capture of a part on `channel`, its path delay taken off, without
  // the guards at its ends when `bGuarded`.
  std::vector<double> PartSamples(const SEQUENCE_PART& part, ULONG channel, bool bGuarded = true) const {
    // Both values are in sequence frames: how many to skip at the part's start, and how many to
    // read from there.
    const auto [guard, frames] = Guarded(part, bGuarded);
    // The offset turns a sequence frame into a capture frame: with offset 1000, a part at 48000
    // and a guard of 4800, reading starts at capture frame 53800. The cast keeps the sum signed,
    // as Samples() takes a signed first frame.
    return captured_.Samples(channel, placement_.offset + static_cast<long>(part.ulFirst + guard), frames);
  }

  // The part as it was played, full scale 1.0, guarded as PartSamples.
  std::vector<double> PlayedSamples(const SEQUENCE_PART& part) const {
    const auto [guard, frames] = Guarded(part, true);
    // The values are taken as left-aligned in 32 bits, so the shift brings them down to the
    // format's own codes. At 16 bits the shift is 16 and full scale 32768: 0x40000000 becomes
    // 16384, which reads 0.5.
    const int shift = 32 - static_cast<int>(sequence_.Format().ulBitsPerSample);
    const double full = std::ldexp(1.0, static_cast<int>(sequence_.Format().ulBitsPerSample) - 1);
    std::vector<LONG> values(frames);
    sequence_.PartValues(part, guard, values.data(), frames);
    std::vector<double> played(frames);
    // The shift comes before the division, so the result holds what the format's bits can carry
    // and nothing below them. Shifting a negative value right keeps its sign.
    for (ULONG i = 0; i < frames; ++i) played[i] = (values[i] >> shift) / full;
    return played;
  }

  // The frames a part's guards leave out at its start, and those it keeps.
  std::pair<ULONG, ULONG> Guarded(const SEQUENCE_PART& part, bool bGuarded) const {
    // At 48000 Hz the guard is 4800 frames, so a part of 48000 frames is read from its frame 4800
    // for 38400 frames.
    const auto guard = bGuarded ? static_cast<ULONG>(kGuardSeconds * rate_) : 0;
    // A part too short to lose both guards is used whole. The test also keeps the unsigned
    // subtraction below from wrapping round.
    if (part.ulFrames <= 2 * guard) return {0, part.ulFrames};
    return {guard, part.ulFrames - 2 * guard};
  }

  // Finds the section by its key, or adds it. Title and method are taken from the call that adds
  // it; a later call with the same key has its texts ignored, which is why the second part to
  // write into a section can pass an empty method. Don't hold the reference across a call that may
  // add another section, as the list may move.
  REPORT_SECTION& Section(const std::string& key, const std::string& title,
                          const std::string& method) {
    for (REPORT_SECTION& section : outcome_.report.sections) {
      if (section.key == key) return section;
    }
    outcome_.report.sections.push_back({key, title, method, {}});
    return outcome_.report.sections.back();
  }

  // The channel's entry in the section, made when it is not there yet.
  REPORT_ENTRY& Entry(REPORT_SECTION& section, ULONG channel) {
    // Two parts that share a section, such as noise and dynamic range, meet in one entry per
    // channel this way. The reference is good until the next entry is added to the section, so
    // callers ask anew for each channel.
    const std::string name = ChannelName(channel);
    for (REPORT_ENTRY& entry : section.entries) {
      if (entry.label == name) return entry;
    }
    section.entries.push_back(ChannelEntry(channel));
    return section.entries.back();
  }

  // Returns false so that a check can record its reason and stop in one statement; Run() then
  // hands back the outcome as it stands.
  bool Refuse(const std::string& why) {
    outcome_.refusal = why;
    return false;
  }

  // Measures the level tone on every channel and refuses at the first one that fails. Channels
  // already passed keep their entries in the refused report.
  bool Level() {
    // The result of Find() is dereferenced at once: the sequence has to hold a level part,
    // whichever tests were chosen.
    const SEQUENCE_PART& part = *sequence_.Find(PART_KIND::kLevel);
    REPORT_SECTION& section =
        Section("level", "Level and latency",
                "997 Hz at -1 dBFS on every channel, 1 s; latency by the marker at the start");
    for (ULONG c = 0; c < channels_; ++c) {
      // Read without guards, so clipping at the very start or end of the tone is counted too.
      const ToneLevel level = MeasureToneLevel(PartSamples(part, c, false), rate_, part.ulHz, part.iPeakDb);
      // The checks run from the plainest cause to the vaguest. Clipping is named before the rest
      // beside the tone is looked at, since clipping itself adds such a rest, and silence is ruled
      // out before that rest is set against the tone.
      if (level.clipped_samples != 0) {
        return Refuse("the loop clips: " + std::to_string(level.clipped_samples) + " samples of " +
                      ChannelName(c) + " at full scale with the level tone at -1 dBFS (gain " +
                      FigureText("%+.2f dB", level.gain_db) +
                      "): turn the output or the input's gain down until it does not");
      }
      if (level.level_dbfs < kLeastToneDbfs) {
        return Refuse("nothing came back on " + ChannelName(c) + ": its level tone reads " +
                      FigureText("%.1f dBFS", level.level_dbfs) +
                      "; loop every channel played (or play fewer, /c1)");
      }
      if (level.rest_db > kMostRestDb) {
        return Refuse(ChannelName(c) + " came back with something else than the level tone (" +
                      FigureText("%+.1f dB", level.rest_db) + " beside it): another signal, or hum");
      }
      // One gain per channel, pushed in channel order, so that gains_[c] belongs to channel c.
      gains_.push_back(level.gain_db);
      REPORT_ENTRY& entry = Entry(section, c);
      // The clipped samples can be written as a plain 0, because a channel with any was refused
      // above. The peak is turned from a fraction of full scale into decibels: 0.5 gives -6.02
      // dBFS.
      entry.figures = {{"gain_db", "gain", level.gain_db, "dB", 3},
                       {"level_dbfs", "level", level.level_dbfs, "dBFS", 3},
                       {"peak_dbfs", "peak", 20 * std::log10(level.peak), "dBFS", 2},
                       {"frequency_hz", "frequency", level.frequency_hz, "Hz", 3},
                       {"clipped_samples", "clipped samples", 0, "", 0}};
    }
    // The marker's latency is one value for the whole loop, so it gets an entry of its own instead
    // of one per channel.
    section.entries.push_back({"all", {}, {{"latency_ms", "latency", outcome_.report.latency_ms, "ms", 3}}, {}});
    return true;
  }

  // Whether every part that plays sound came back. A part is lost when it
  // reads far below the level tone's gain and no louder than the silence
  // after the marker: a filter that takes a part's band away leaves more
  // than the loop's own floor. A loop that stops halfway is refused, naming
  // where its sound stopped.
  bool AllPartsCameBack() {
    // Takes the first silence in the sequence as the measure of the loop's own floor.
    const SEQUENCE_PART& settle = *std::find_if(sequence_.Parts().begin(), sequence_.Parts().end(),
                                                [](const SEQUENCE_PART& p) { return p.kind == PART_KIND::kSilence; });
    for (ULONG c = 0; c < channels_; ++c) {
      // This is a mean power, not an RMS value. It is compared with other powers below, and its
      // root is taken where SoundStop() needs an amplitude.
      const double floor = MeanPower(PartSamples(settle, c));
      for (const SEQUENCE_PART& part : sequence_.Parts()) {
        // Silence and noise parts play nothing that could be missed, and the level tone has passed
        // its own checks. A part played on a single channel is looked for on that channel alone,
        // since the others are meant to stay quiet.
        if (part.kind == PART_KIND::kSilence || part.kind == PART_KIND::kNoise ||
            part.kind == PART_KIND::kMarker || part.kind == PART_KIND::kLevel ||
            (part.ulChannel != kEveryChannel && part.ulChannel != c)) {
          continue;
        }
        const double back = MeanPower(PartSamples(part, c));
        // Either condition is enough for a part to count as returned. With a gain of -6 dB it may
        // read down to -36 dB against what was played; below that it must still hold more than
        // twice the floor's power, about 3 dB above it. An exact zero is lost outright, and
        // testing it first keeps it out of the logarithm.
        if (back > 0 && (DbOfPowerRatio(back / MeanPower(PlayedSamples(part))) >= gains_[c] - kMostLossDb ||
                         back > 2 * floor)) {
          continue;
        }
        // The sound may have ended inside an earlier part that still had enough power to pass, so
        // the message gives the frame where it stopped, not the start of the part found missing.
        const ULONG stop = SoundStop(c, part.ulFirst, std::sqrt(floor));
        return Refuse("the loop stops halfway: nothing came back on " + ChannelName(c) + " from " +
                      FigureText("%.2f s", static_cast<double>(stop) / rate_) +
                      " into the sequence on, where its " + PartName(PartAt(stop).kind) + " part plays");
      }
    }
    return true;
  }

  // The mean of the squares. No samples at all give 0 instead of a division by zero.
  static double MeanPower(const std::vector<double>& samples) {
    double sum = 0;
    for (double v : samples) sum += v * v;
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
  }

  // The sequence frame after the last one before `ulBefore` whose sample on
  // `channel` stands out of a floor of RMS `floor`.
  ULONG SoundStop(ULONG channel, ULONG ulBefore, double floor) const {
    // Reading starts at the sequence's frame 0, so an index into this vector is a sequence frame.
    const std::vector<double> back = captured_.Samples(channel, placement_.offset, ulBefore);
    // Walks back from the missing part past samples within four times the floor's RMS: a floor of
    // 0.0001 lets 0.0004 pass as silence. With a floor of 0 the first sample that is not zero ends
    // the walk. If nothing stands out the result is 0.
    ULONG stop = ulBefore;
    while (stop > 0 && std::abs(back[stop - 1]) <= 4 * floor) --stop;
    return stop;
  }

  // Relies on the parts being in order of time: the first one that ends after the frame is taken.
  // A frame exactly at a part's end belongs to the next part, and one beyond the sequence gets the
  // last.
  const SEQUENCE_PART& PartAt(ULONG ulFrame) const {
    const std::vector<SEQUENCE_PART>& parts = sequence_.Parts();
    for (const SEQUENCE_PART& part : parts)
      if (ulFrame < part.ulFirst + part.ulFrames) return part;
    return parts.back();
  }

  static std::string PartName(PART_KIND kind) {
    switch (kind) {
      case PART_KIND::kResponse: return "sweep";
      case PART_KIND::kDynamicRange: return "dynamic range";
      case PART_KIND::kThd: return "THD";
      case PART_KIND::kSmpte: return "SMPTE IMD";
      case PART_KIND::kCcif: return "CCIF IMD";
      case PART_KIND::kCrosstalk: return "crosstalk";
      case PART_KIND::kJitter: return "J-test";
      default: return "level";
    }
  }

  void Response(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section(
        "response", "Frequency response",
        "synchronised log sweep at -6 dBFS, deconvolved; dB relative to 1 kHz; H2 and H3 "
        "separated by their arrival times");
    const SWEEP& sweep = sequence_.ResponseSweep();
    for (ULONG c = 0; c < channels_; ++c) {
      // The part is taken whole because the analysis is told the sweep's lead-in in frames from
      // the part's start; cutting a guard would shift the sweep against that count.
      const std::vector<double> samples = PartSamples(part, c, false);
      const FrequencyResponse response =
          MeasureFrequencyResponse(samples, sweep.ullLeadFrames, sweep, rate_);
      REPORT_ENTRY& entry = Entry(section, c);
      // Assigned, not appended: the entry is this part's alone. The latency adds the delay found
      // by the deconvolution to the marker's, so 480 and 0.5 frames at 48000 Hz make 10.010 ms.
      entry.figures = {
          {"deviation_plus_db", "deviation +", response.deviation_plus_db, "dB", 3},
          {"deviation_minus_db", "deviation -", response.deviation_minus_db, "dB", 3},
          {"band_from_hz", "band from", response.band.from_hz, "Hz", 0},
          {"band_to_hz", "band to", response.band.to_hz, "Hz", 0},
          {"low_3db_hz", "-3 dB low", response.low_3db_hz.value_or(kNone), "Hz", 2},
          {"high_3db_hz", "-3 dB high", response.high_3db_hz.value_or(kNone), "Hz", 1},
          {"gain_1khz_db", "gain at 1 kHz", response.reference_gain_db, "dB", 3},
          {"latency_ms", "latency", (placement_.delay_frames + response.delay_frames) * 1000.0 / rate_, "ms", 3},
          {"h2_highest_db", "H2 highest", response.h2.highest_db, "dB", 1},
          {"h2_highest_at_hz", "H2 highest at", response.h2.highest_at_hz, "Hz", 0},
          {"h3_highest_db", "H3 highest", response.h3.highest_db, "dB", 1},
          {"h3_highest_at_hz", "H3 highest at", response.h3.highest_at_hz, "Hz", 0},
      };
      REPORT_CURVE curve = CurveOf("response", response.level, "level_db");
      // The level curve carries the phase as its third column, one value for each frequency.
      curve.z_key = "phase_degrees";
      curve.z = response.phase_degrees;
      entry.curves = {curve, CurveOf("h2", response.h2.level, "level_db"),
                      CurveOf("h3", response.h3.level, "level_db")};
      deviationsPlus_.push_back(response.deviation_plus_db);
      // The lower deviation is negative or zero, so its sign is turned: -0.3 dB is kept as a dip
      // of 0.3, and the deepest dip is then the largest value.
      deepestDips_.push_back(-response.deviation_minus_db);
    }
  }

  void Noise(const SEQUENCE_PART& part) {
    REPORT_SECTION& section =
        Section("noise", "Noise and dynamic range",
                "silence, 3 s: 20 Hz-20 kHz, unweighted and A-weighted (IEC 61672-1); dynamic "
                "range as AES17: 997 Hz at -60 dBFS, THD+N, plus 60 dB");
    for (ULONG c = 0; c < channels_; ++c) {
      const NoiseLevel noise = MeasureNoise(PartSamples(part, c), rate_);
      REPORT_ENTRY& entry = Entry(section, c);
      // Appended, since the dynamic range part writes into the same entry; assigning here or there
      // would drop the other's figures.
      entry.figures.push_back({"noise_dbfs", "noise", noise.unweighted_dbfs, "dBFS", 1});
      entry.figures.push_back({"noise_a_dbfs", "noise, A-weighted", noise.a_weighted_dbfs, "dBFS(A)", 1});
      entry.curves.push_back(CurveOf("noise_spectrum", noise.spectrum, "level_dbfs"));
      noise_.push_back(noise.a_weighted_dbfs);
    }
  }

  void DynamicRangePart(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section("noise", "Noise and dynamic range", "");
    for (ULONG c = 0; c < channels_; ++c) {
      const DynamicRange range =
          MeasureDynamicRange(PartSamples(part, c), rate_, part.ulHz, part.iPeakDb);
      REPORT_ENTRY& entry = Entry(section, c);
      entry.figures.push_back({"dynamic_range_db", "dynamic range", range.dynamic_range_db, "dB", 1});
      entry.figures.push_back({"dynamic_range_a_db", "dynamic range, A-weighted",
                               range.dynamic_range_a_weighted_db, "dB(A)", 1});
      // The summary quotes the A-weighted range, as it does the A-weighted noise.
      ranges_.push_back(range.dynamic_range_a_weighted_db);
    }
  }

  void Thd(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section(
        "thd", "THD and THD+N",
        "997 Hz at -1 dBFS, 2 s: THD from harmonics 2-10 within 20 Hz-20 kHz; THD+N in 20 Hz-20 kHz, "
        "the fundamental notched");
    for (ULONG c = 0; c < channels_; ++c) {
      const Distortion d = MeasureDistortion(PartSamples(part, c), rate_, part.ulHz);
      REPORT_ENTRY& entry = Entry(section, c);
      entry.figures = {{"thd_db", "THD", d.thd_db, "dB", 1},
                       {"thd_percent", "THD", d.thd_percent, "%", 5},
                       {"thd_n_db", "THD+N", d.thd_n_db, "dB", 1},
                       {"thd_n_percent", "THD+N", d.thd_n_percent, "%", 5},
                       {"thd_n_a_db", "THD+N, A-weighted", d.thd_n_a_weighted_db, "dB(A)", 1}};
      // The keys are built from the order, so the second harmonic is written as "h2_db" with the
      // label "H2".
      for (const Harmonic& h : d.harmonics) {
        const std::string order = std::to_string(h.order);
        entry.figures.push_back({"h" + order + "_db", "H" + order, h.level_db, "dB", 1});
      }
      entry.curves = {CurveOf("spectrum", d.spectrum, "level_dbfs")};
      thdN_.push_back(d.thd_n_db);
    }
  }

  void Smpte(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section(
        "imd", "Intermodulation",
        "SMPTE RP120: 60 Hz + 7 kHz 4:1 at -1 dBFS, sidebands of 2nd and 3rd order (DIN IEC "
        "60268-3); CCIF: 19 + 20 kHz at -1 dBFS, the 1 kHz difference tone and the 18 and 21 kHz "
        "products");
    for (ULONG c = 0; c < channels_; ++c) {
      const SmpteImd imd = MeasureSmpteImd(PartSamples(part, c), rate_);
      REPORT_ENTRY& entry = Entry(section, c);
      // The SMPTE and CCIF parts share this section's entries, so both append their figures.
      entry.figures.push_back({"smpte_percent", "SMPTE IMD", imd.imd_percent, "%", 5});
      entry.figures.push_back({"smpte_db", "SMPTE IMD", imd.imd_db, "dB", 1});
      smpte_.push_back(imd.imd_percent);
    }
  }

  void Ccif(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section("imd", "Intermodulation", "");
    for (ULONG c = 0; c < channels_; ++c) {
      const CcifImd imd = MeasureCcifImd(PartSamples(part, c), rate_);
      REPORT_ENTRY& entry = Entry(section, c);
      entry.figures.push_back({"ccif_percent", "CCIF IMD", imd.imd_percent, "%", 5});
      entry.figures.push_back({"ccif_db", "CCIF IMD", imd.imd_db, "dB", 1});
      entry.figures.push_back({"ccif_1khz_db", "CCIF 1 kHz", imd.difference.level_db, "dB", 1});
      entry.figures.push_back({"ccif_18khz_db", "CCIF 18 kHz", imd.lower_third.level_db, "dB", 1});
      // The upper product may be missing from the result; its figure is then NaN instead of being
      // left out.
      entry.figures.push_back({"ccif_21khz_db", "CCIF 21 kHz",
                               imd.upper_third ? imd.upper_third->level_db : kNone, "dB", 1});
    }
  }

  // Each call handles one tone on one driven channel and adds a figure to the entry of every pair
  // that starts there. Entries are labelled by pair, such as "1 to 2", not by channel, so Entry()
  // is not used.
  void CrosstalkPart(const SEQUENCE_PART& part) {
    REPORT_SECTION& section =
        Section("crosstalk", "Crosstalk",
                "100 Hz, 1 kHz and 10 kHz at -1 dBFS on one channel, the others silent: the "
                "tone's level on each other channel");
    const std::vector<double> driven = PartSamples(part, part.ulChannel);
    for (ULONG o = 0; o < channels_; ++o) {
      if (o == part.ulChannel) continue;
      const Crosstalk x = MeasureCrosstalk(driven, PartSamples(part, o), rate_, part.ulHz);
      const std::string label =
          std::to_string(part.ulChannel + 1) + " to " + std::to_string(o + 1);
      // The parts for the other tones on the same channel come back to the same pairs, so an
      // existing entry is looked for first.
      auto found = std::find_if(section.entries.begin(), section.entries.end(),
                                [&](const REPORT_ENTRY& e) { return e.label == label; });
      if (found == section.entries.end()) {
        section.entries.push_back({label,
                                   {{"from", static_cast<int>(part.ulChannel + 1)},
                                    {"to", static_cast<int>(o + 1)}},
                                   {},
                                   {}});
        // Adding an entry may move the list and leaves the old iterator unusable, so it is taken
        // again from the end.
        found = section.entries.end() - 1;
      }
      const std::string hz = std::to_string(part.ulHz);
      found->figures.push_back({"crosstalk_" + hz + "hz_db", "at " + hz + " Hz", x.crosstalk_db, "dB", 1});
      crosstalk_.push_back(x.crosstalk_db);
    }
  }

  void JitterPart(const SEQUENCE_PART& part) {
    REPORT_SECTION& section = Section(
        "jitter", "Jitter",
        "J-test (Dunn) at a quarter of the rate: the highest sideband within 10 kHz of the tone, "
        "beyond what the J-test itself holds, and the skirt's spread");
    // Guarded like the captured samples, so both cover the same frames of the part, and the
    // analysis can tell the J-test's own lines from those the loop added. What was played is the
    // same for every channel, so it is made once.
    const std::vector<double> played = PlayedSamples(part);
    for (ULONG c = 0; c < channels_; ++c) {
      // Dividing by 4.0 keeps the fraction that a whole-number division would lose; 48000 Hz puts
      // the tone at 12000 Hz.
      const Jitter j = MeasureJitter(PartSamples(part, c), played, rate_, rate_ / 4.0);
      REPORT_ENTRY& entry = Entry(section, c);
      entry.figures = {
          {"highest_sideband_hz", "highest sideband at", j.highest ? j.highest->frequency_hz : kNone, "Hz", 1},
          {"highest_sideband_dbc", "highest sideband", j.highest ? j.highest->level_dbc : kNone, "dBc", 1},
          {"highest_sideband_jitter_ps", "as sinusoidal jitter", j.highest ? j.highest->jitter_ps : kNone, "ps", 1},
          {"sidebands", "sidebands", static_cast<double>(j.sidebands.size()), "", 0},
          {"floor_dbc", "floor", j.floor_dbc, "dBc", 1},
          {"skirt_spread_hz", "skirt spread", j.skirt_spread_hz, "Hz", 1},
          {"skirt_dbc", "skirt", j.skirt_dbc, "dBc", 1},
      };
      entry.curves = {CurveOf("spectrum", j.spectrum, "level_dbc")};
      // A channel without a sideband adds nothing, so if none has one the summary leaves jitter
      // out altogether.
      if (j.highest) sidebands_.push_back(j.highest->level_dbc);
    }
  }

  // The one-line summary: the worst channel's figure of each test.
  std::string Summary() const {
    const double latency = outcome_.report.latency_ms;
    // The lowest gain over the channels is shown. This is reached only after Level() has passed,
    // so gains_ holds a value for each channel.
    std::string line = "measured: gain " + FigureText("%+.2f dB", *std::min_element(gains_.begin(), gains_.end())) +
                       (std::isfinite(latency) ? ", latency " + FigureText("%.2f ms", latency) : ", latency unknown");
    // A figure of nothing at all (an exact loop's noise and crosstalk: -inf
    // dB) reads "none".
    const auto worst = [&](const std::vector<double>& values, const char* label,
                           const char* format, bool bHighest) {
      // No values means the test was not run or found nothing to list, and its words are left out
      // of the line.
      if (values.empty()) return;
      const double v = bHighest ? *std::max_element(values.begin(), values.end())
                                : *std::min_element(values.begin(), values.end());
      line += label + (std::isfinite(v) ? FigureText(format, v) : std::string("none"));
    };
    // This call and the next write one phrase between them, for example ", response +0.10/-0.30
    // dB". Response() fills both lists together, so neither half can appear alone.
    worst(deviationsPlus_, ", response ", "%+.2f", true);
    worst(deepestDips_, "/-", "%.2f dB", true);
    worst(noise_, ", noise ", "%.1f dBFS(A)", true);
    // The one figure here where less is worse, so the lowest channel is taken.
    worst(ranges_, ", dynamic range ", "%.1f dB(A)", false);
    worst(thdN_, ", THD+N ", "%.1f dB", true);
    // The doubled percent sign prints as a single one after the number.
    worst(smpte_, ", SMPTE IMD ", "%.4f %%", true);
    worst(crosstalk_, ", crosstalk ", "%.1f dB", true);
    worst(sidebands_, ", jitter sideband ", "%.1f dBc", true);
    return line;
  }

  // References, not copies: the three objects must outlive this one.
  const MeasureSequence& sequence_;
  const CapturedChannels& captured_;
  const CapturePlacement& placement_;
  const ULONG rate_;
  const ULONG channels_;
  MeasureOutcome outcome_;
  // deepestDips_: how far the response's lowest point lies below the 1 kHz
  // reference, in dB (0 or more).
  std::vector<double> deepestDips_;
  // Mostly one value per channel, in channel order. crosstalk_ has one per pair and tone, and
  // sidebands_ skips channels without a sideband, so neither may be indexed by channel.
  std::vector<double> gains_, deviationsPlus_, noise_, ranges_, thdN_, smpte_, crosstalk_, sidebands_;
};

}  // namespace

MeasureOutcome MeasureSequenceCapture(const MeasureSequence& sequence,
                                      const CapturedChannels& captured,
                                      const CapturePlacement& placement) {
  return Figures(sequence, captured, placement).Run();
}

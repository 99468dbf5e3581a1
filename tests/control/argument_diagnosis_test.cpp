// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "control/argument_diagnosis.h"
#include "control/options.h"
#include "records/settings.h"

namespace {

using Lines = std::vector<std::string>;

// One argument text and the complete diagnosis expected for it. The cases are compared line for
// line, so a change to the wording of a message has to be made here as well.
struct DiagnosisCase {
  // The whole argument text as one string, not split into words, so blanks, line ends and control
  // characters inside it reach the scan as written.
  const char* text;
  // The messages in the order they are told, one element for each; an empty list means that the
  // text must pass in silence.
  Lines lines;
};

// A message quotes the piece of text it is about, tells what became of it and, where there is a
// remedy, ends with what to write instead.
TEST(DiagnoseArguments, TellsWhatTheScanPassedOverOrChangedAndHowToWriteIt) {
  // One piece of text can earn two lines: /v-300 is told once for its sign and once for the clamp
  // to 192. A wrapped number stays in one line with what followed from it: 4294967497 - 4294967296
  // = 201, which is then clamped to 192. A value that "stays" is the one set earlier in the same
  // text, so /m2/m4 stays /m2, while /s0 alone stays at the default rate of 192000. The frequency
  // limit is the largest whole number below half the rate: 44100 / 2 - 1 = 22049.
  const DiagnosisCase cases[] = {
      // Clean texts say nothing.
      {"", {}},
      {"   ", {}},
      {"/f440 /s48000 /v20 /a0 /r2", {}},
      {"/a3/b16/c1/s48000/f997/w4/v20/m1/i2/r5", {}},
      {"/a8 /v192 /r300 /w4 /m3 /i3 /f95999", {}},
      {"/b12/c3", {}},  // the device refuses these, the scan takes them as they are
      // Every ASCII blank parts options, as the line ends of a script written on another
      // system do.
      {"/a0/r1\r\n", {}},
      {"/f440\t/s48000\v/v20\f/r2\r", {}},
      // Text that is no option.
      {"-f 440",
       {"tonegen: \"-f 440\": passed over: options start with a slash and have the number "
        "right after the letter; write /f440"}},
      {"-f440 f440 \\F440",
       {"tonegen: \"-f440\": passed over: options start with a slash; write /f440",
        "tonegen: \"f440\": passed over: options start with a slash; write /f440",
        "tonegen: \"\\\\F440\": passed over: options start with a slash; write /f440"}},
      {"-v",
       {"tonegen: \"-v\": passed over: options start with a slash and have their number right "
        "after the letter, as in /v20"}},
      {"440",
       {"tonegen: \"440\": passed over: a number counts only right after its option letter, "
        "as in /f440"}},
      {"hello x/w2",
       {"tonegen: \"hello\": passed over: not an option; an option is a slash, a lower-case "
        "letter and a number, as in /f440 (tonegen --help lists them)",
        "tonegen: \"x\": passed over: not an option; an option is a slash, a lower-case "
        "letter and a number, as in /f440 (tonegen --help lists them)"}},
      // Letters that are no options.
      {"/F440", {"tonegen: \"/F440\": passed over: options are lower case; write /f440"}},
      {"/F", {"tonegen: \"/F\": passed over: options are lower case; write /f with its number"}},
      {"/?", {"tonegen: \"/?\": passed over: there is no such option; for help run tonegen --help"}},
      {"/x5",
       {"tonegen: \"/x5\": passed over: there is no option /x; the options are /a /b /c /f /i "
        "/m /r /s /v /w"}},
      {"/5",
       {"tonegen: \"/5\": passed over: no option letter after the slash; the options are /a /b "
        "/c /f /i /m /r /s /v /w"}},
      {"/ ",
       {"tonegen: \"/\": passed over: no option letter after the slash; write the letter and "
        "its number right after it, as in /f440"}},
      {"//f100", {"tonegen: \"//f100\": the first slash is passed over; write /f100"}},
      // Text written right after a number.
      {"/f440Hz",
       {"tonegen: \"/f440Hz\": \"Hz\" is passed over: an option ends with its number; leave it "
        "out: /f440"}},
      {"/f440.5", {"tonegen: \"/f440.5\": \".5\" is passed over: numbers are whole; write /f440"}},
      // Kilohertz, written as the person would say them.
      {"/f1k /s96kHz",
       {"tonegen: \"/f1k\": \"k\" is passed over: numbers are whole hertz; write /f1000",
        "tonegen: \"/s96kHz\": \"kHz\" is passed over: numbers are whole hertz; write /s96000"}},
      {"/s44.1 /f1.5K",
       {"tonegen: \"/s44.1\": \".1\" is passed over: numbers are whole hertz; write /s44100",
        "tonegen: \"/f1.5K\": \".5K\" is passed over: numbers are whole hertz; write /f1500"}},
      {"/b16k",
       {"tonegen: \"/b16k\": \"k\" is passed over: an option ends with its number; leave it "
        "out: /b16"}},
      // A letter without its number.
      {"/v -20",
       {"tonegen: \"/v -20\": no number right after the letter: taken as /v0 (0 dB below full "
        "scale), and \"-20\" is passed over; write /v20 (levels count down from full scale, "
        "without a sign)"}},
      // A minus after /v is read as "below full scale", never as /v0.
      {"/v-20",
       {"tonegen: \"/v-20\": taken as /v20 (20 dB below full scale): levels count down from "
        "full scale, without a sign; write /v20"}},
      {"/v-300",
       {"tonegen: \"/v-300\": taken as /v300 (300 dB below full scale): levels count down from "
        "full scale, without a sign; write /v300",
        "tonegen: \"/v-300\": took 192 dB below full scale, the lowest level; write /v0 to /v192"}},
      {"/v--20",
       {"tonegen: \"/v\": no number right after the letter: taken as /v0 (0 dB below full "
        "scale); write the number right after the letter, e.g. /v20",
        "tonegen: \"--20\": passed over: not an option; an option is a slash, a lower-case "
        "letter and a number, as in /f440 (tonegen --help lists them)"}},
      {"/f 440",
       {"tonegen: \"/f 440\": no number right after the letter: taken as /f0 (0 Hz), and "
        "\"440\" is passed over; write /f440"}},
      {"/w/a",
       {"tonegen: \"/w\": no number right after the letter: taken as /w0 (sine); write the "
        "number right after the letter, e.g. /w2",
        "tonegen: \"/a\": no number right after the letter: taken as /a0 (Ampmix00); write "
        "the number right after the letter, e.g. /a0"}},
      {"/s48000 /s",
       {"tonegen: \"/s\": no number right after the letter: taken as /s0, which is ignored: "
        "the rate stays 48000 frames per second; write the number right after the letter, "
        "e.g. /s48000"}},
      // Clamped values.
      {"/v300",
       {"tonegen: \"/v300\": took 192 dB below full scale, the lowest level; write /v0 to /v192"}},
      {"/v256",
       {"tonegen: \"/v256\": took 192 dB below full scale, the lowest level; write /v0 to /v192"}},
      {"/a12",
       {"tonegen: \"/a12\": there is no device 12: took the last one, Ampmix08; write /a0 to "
        "/a8"}},
      {"/a256",
       {"tonegen: \"/a256\": there is no device 256: took the last one, Ampmix08; write /a0 to "
        "/a8"}},
      {"/r999",
       {"tonegen: \"/r999\": records 300 s, the longest recording; write /r0 to /r300"}},
      // Ignored values: what stays is the value from before.
      {"/w9",
       {"tonegen: \"/w9\": ignored: there is no waveform 9; it stays /w0 (sine); write /w0 to "
        "/w4: 0 or 1 sine, 2 square, 3 triangle, 4 sawtooth"}},
      {"/m2/m4",
       {"tonegen: \"/m4\": ignored: there is no mute 4; it stays /m2 (the second channel "
        "muted); write /m0 to /m3: 1 the first channel, 2 the second, 3 both"}},
      {"/i7",
       {"tonegen: \"/i7\": ignored: there is no invert 7; it stays /i0 (no channel inverted); "
        "write /i0 to /i3: 1 the first channel, 2 the second, 3 both"}},
      {"/i256 /w256",
       {"tonegen: \"/i256\": ignored: there is no invert 256; it stays /i0 (no channel "
        "inverted); write /i0 to /i3: 1 the first channel, 2 the second, 3 both",
        "tonegen: \"/w256\": ignored: there is no waveform 256; it stays /w0 (sine); write /w0 "
        "to /w4: 0 or 1 sine, 2 square, 3 triangle, 4 sawtooth"}},
      {"/s0",
       {"tonegen: \"/s0\": ignored: a rate cannot be 0; the rate stays 192000 frames per "
        "second; write the rate, e.g. /s48000"}},
      // The frequency lowered after the scan, by the rate that bounds it.
      {"/f200000",
       {"tonegen: \"/f200000\": lowered to 95999 Hz after the scan: the frequency must stay "
        "below half the rate of 192000 frames per second; write at most /f95999 or a higher "
        "rate"}},
      {"/f30000/s44100",
       {"tonegen: \"/f30000\": lowered to 22049 Hz after the scan: the frequency must stay "
        "below half the rate of 44100 frames per second; write at most /f22049 or a higher "
        "rate"}},
      {"/s1000",
       {"tonegen: \"/s1000\": the frequency of 1000 Hz is lowered to 499 Hz after the scan: "
        "the frequency must stay below half the rate of 1000 frames per second; write at most "
        "/f499 or a higher rate"}},
      {"/s1/f5",
       {"tonegen: \"/f5\": lowered to 0 Hz after the scan: the frequency must stay below half "
        "the rate of 1 frame per second; write at most /f0 or a higher rate"}},
      // Numbers that wrap at 32 bits.
      {"/f4294967736",
       {"tonegen: \"/f4294967736\": the number is more than 4294967295 and wraps round to "
        "440: taken as 440 Hz; write /f440 if that is meant"}},
      {"/v4294967497",
       {"tonegen: \"/v4294967497\": the number is more than 4294967295 and wraps round to "
        "201; took 192 dB below full scale, the lowest level; write /v0 to /v192"}},
      {"/s4294967296",
       {"tonegen: \"/s4294967296\": the number is more than 4294967295 and wraps round to 0; "
        "ignored: a rate cannot be 0; the rate stays 192000 frames per second; write the "
        "rate, e.g. /s48000"}},
      {"/f4294967295",  // the largest number that does not wrap
       {"tonegen: \"/f4294967295\": lowered to 95999 Hz after the scan: the frequency must "
        "stay below half the rate of 192000 frames per second; write at most /f95999 or a "
        "higher rate"}},
      // Control characters in the text are shown escaped.
      {"\x1b[2J\t/Q",
       {"tonegen: \"\\x1b[2J\": passed over: not an option; an option is a slash, a "
        "lower-case letter and a number, as in /f440 (tonegen --help lists them)",
        "tonegen: \"/Q\": passed over: there is no option /Q; the options are /a /b /c /f /i "
        "/m /r /s /v /w"}},
      {"/v\n20",
       {"tonegen: \"/v\\n20\": no number right after the letter: taken as /v0 (0 dB below "
        "full scale), and \"20\" is passed over; write /v20"}},
  };
  // The expectations do not stop the loop, so one run reports every case that differs.
  for (const DiagnosisCase& c : cases) {
    // The cases share one expectation, so a failure would not tell which text it belongs to
    // without this trace.
    SCOPED_TRACE(std::string("argument text \"") + c.text + "\"");
    // Whole lists are compared: a message too many, one missing or two in the wrong order fails
    // just as a changed word does.
    EXPECT_EQ(DiagnoseArguments(c.text).lines, c.lines);
  }
}

// What the diagnosis says was taken is what ParseOptions took.
void ExpectAgreesWithParseOptions(const std::string& text) {
  // The trace stands until this function returns, so it names the text for each of the comparisons
  // below, whichever loop made the call.
  SCOPED_TRACE("argument text \"" + text + "\"");
  // The diagnosis runs before Settings is reset, while the global may still hold what the previous
  // text left there. A diagnosis that started from the global instead of the defaults would then
  // disagree with the parse below.
  const SETTINGS taken = DiagnoseArguments(text).taken;
  // ParseOptions writes into the global Settings, and an ignored value leaves the earlier one
  // standing. Without this reset, a rate set by the previous text could pass for the result of
  // this one.
  Settings = SETTINGS{};
  ParseOptions(text.c_str());
  // The names are compared as text; EXPECT_EQ on character arrays would compare their addresses.
  EXPECT_STREQ(taken.szDeviceName, Settings.szDeviceName);
  EXPECT_EQ(taken.ulBitsPerSample, Settings.ulBitsPerSample);
  EXPECT_EQ(taken.ulChannels, Settings.ulChannels);
  EXPECT_EQ(taken.ulSamplesPerSec, Settings.ulSamplesPerSec);
  // Both sides hold the frequency after it was bounded by the rate, not the number as typed:
  // /f30000/s44100 has to give 22049 in both.
  EXPECT_EQ(taken.ulFrequency, Settings.ulFrequency);
  EXPECT_EQ(taken.bWaveform, Settings.bWaveform);
  EXPECT_EQ(taken.bAttenuation, Settings.bAttenuation);
  EXPECT_EQ(taken.bMuteMask, Settings.bMuteMask);
  EXPECT_EQ(taken.bInvertMask, Settings.bInvertMask);
  // The scan's seconds become bytes: seconds times the byte rate, wrapping.
  EXPECT_EQ(static_cast<ULONG>(taken.ulRecordLimit * Settings.ulByteRate), Settings.ulRecordLimit);
}

TEST(DiagnoseArguments, TakesWhatParseOptionsTakesForATableOfTexts) {
  // The texts sit on the edges where two readings of one rule would part. 256 does not fit a byte
  // and would turn into 0 if it were narrowed before the clamp. /b4294967304 wraps to 8,
  // /a4294967299 to 3 and /f4294968296 to 1000. /s44100/f30000 and /f30000/s44100 show that the
  // bound on the frequency does not depend on the order. Pairs such as /w3/w5 show that an ignored
  // value keeps the one before it.
  const char* texts[] = {
      "", "/a9", "/a12", "/a", "/r999", "/s0", "/s48000/s0", "/w5/m4/i7", "/w3/w5", "/m2/m9",
      "/i3/i4", "/v255", "/v256", "/a256", "/f100000", "/s44100/f30000", "/f30000/s44100",
      "/F440", "/f440/F880", "x/w2", "//f100", "/f 440", "/w", "/w2 /w", "/f440x/f",
      "/f4294968296", "/b4294967304", "/v4294967497", "/a4294967299", "/s4294967296",
      "/c0/r5", "/s1/f5", "/s2/f5", "/s5/f5", "-f 440", "/v -20", "/v-20", "/v-", "/v-x", "/f-20", "/f440.5/s-3",
      "/a3/b16/c1/s48000/f997/w4/v20/m1/i2/r5", "/s768000/r300", "/r00000000000000000007",
  };
  for (const char* text : texts) ExpectAgreesWithParseOptions(text);
}

// Texts made mostly of what options are made of, so that most pieces are
// near misses: letters in both cases, long digit runs, signs, blanks.
std::string RandomText(std::mt19937& random) {
  // A piece listed more than once is drawn more often: the slash has 3 of the 45 places. Limits
  // come with their neighbours, such as 192 and 193, 300 and 301, 255 and 256, or 4294967295 and
  // 4294967296, so that both sides of a clamp or a wrap turn up.
  static constexpr std::string_view kPieces[] = {
      "/", "/", "/", "a", "b", "c", "f", "i", "m", "r", "s", "v", "w", "F", "V", "x", "?",
      "-", "+", ".", " ", " ", "\t", "0", "1", "2", "3", "4", "5", "9", "8", "192", "193",
      "300", "301", "255", "256", "4294967295", "4294967296", "4294967736", "99999999999",
      "48000", "1000", "1", "2"};
  // Both ends are included, so the empty text is drawn too.
  std::uniform_int_distribution<std::size_t> count(0, 24);
  // The upper end is included as well, hence the - 1: without it the index could run one past the
  // last piece.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string text;
  // The number of pieces is drawn once, before the loop. Pieces join without a separator, so "/",
  // "f", "4" and "40" cannot come from single entries alone, but "/", "f", "4", "4" and "0" make
  // /f440.
  for (std::size_t n = count(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

TEST(DiagnoseArguments, TakesWhatParseOptionsTakesForRandomTexts) {
  // The fixed seed gives the same texts on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    ExpectAgreesWithParseOptions(RandomText(random));
    // The expectations inside the helper only record a failure and return here. Stopping at the
    // first one keeps a single fault from filling the log with thousands of texts.
    if (HasFailure()) return;
  }
}

// Options with values in range, in any order and apart: nothing to tell.
TEST(DiagnoseArguments, SaysNothingForRandomCleanTexts) {
  std::mt19937 random(8);
  // The generator is captured by reference, so each draw moves the one sequence on. Both bounds
  // are included.
  const auto in = [&](ULONG low, ULONG high) {
    return std::uniform_int_distribution<ULONG>(low, high)(random);
  };
  for (int i = 0; i < 2000; ++i) {
    // The rate is drawn first because the frequency depends on it. It starts at 2, where rate / 2
    // - 1 is 0; at a rate of 1 the unsigned subtraction would wrap to a huge upper bound.
    const ULONG rate = in(2, 768000);
    // Each letter appears once, with a value the scan takes unchanged. Giving /f every time
    // matters: the default of 1000 Hz would be lowered, and told, at a low rate such as 1000. /b
    // and /c include values a device may refuse, since the scan passes them without a word.
    std::vector<std::string> options = {
        "/a" + std::to_string(in(0, 8)),  "/b" + std::to_string(in(0, 64)),
        "/c" + std::to_string(in(0, 8)),  "/s" + std::to_string(rate),
        "/f" + std::to_string(in(0, rate / 2 - 1)), "/w" + std::to_string(in(0, 4)),
        "/v" + std::to_string(in(0, 192)), "/m" + std::to_string(in(0, 3)),
        "/i" + std::to_string(in(0, 3)),  "/r" + std::to_string(in(0, 300)),
    };
    // In a shuffled text /f may stand before /s. A frequency above 95999 is then too high for the
    // default rate but fine for the one that follows, and must still go untold.
    std::shuffle(options.begin(), options.end(), random);
    std::string text;
    // The blank is left to chance, so options that touch, as in /a3/b16, and options set apart are
    // mixed within one text.
    for (const std::string& option : options) text += option + (in(0, 1) ? " " : "");
    SCOPED_TRACE(text);
    EXPECT_EQ(DiagnoseArguments(text).lines, Lines{});
    // One failing text is enough to look into; the rest of the 2000 are skipped.
    if (HasFailure()) return;
  }
}

}  // namespace

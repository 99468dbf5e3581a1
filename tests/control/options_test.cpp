// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/options.h"
#include "doubles/fake_error_console.h"
#include "records/settings.h"

namespace {

// Checks how ParseOptions turns one argument text into the global Settings, and how ReadNumber
// scans a single number. A row of the first table pairs a text with a complete expected SETTINGS,
// which With builds from the defaults. Parsed resets the global, scans the text and returns a
// copy, and ExpectSameSettings compares that copy field by field. The second table looks only at
// the recording limit and at the line written to the error console.
struct OptionCase {
  const char* pszArguments;
  SETTINGS expected;  // defaults with the fields the case changes
};

// Takes a plain function pointer, so the lambdas in the table must not capture. Derived fields are
// not recomputed here: a row that changes rate, width or channels must also set the block
// alignment and byte rate it expects.
SETTINGS With(void (*change)(SETTINGS&)) {
  SETTINGS settings;
  change(settings);
  return settings;
}

SETTINGS Parsed(const char* pszArguments) {
  // ParseOptions changes only what the text asks for, so without this reset a row would inherit
  // values from the row before it.
  Settings = SETTINGS{};
  ParseOptions(pszArguments);
  return Settings;
}

void ExpectSameSettings(const SETTINGS& actual, const SETTINGS& expected, const char* pszArguments) {
  // All rows fail on the same lines below, so the trace names the argument text that was being
  // scanned.
  SCOPED_TRACE(std::string("argument text \"") + pszArguments + "\"");
  EXPECT_STREQ(actual.szDeviceName, expected.szDeviceName);
  EXPECT_EQ(actual.ulBitsPerSample, expected.ulBitsPerSample);
  EXPECT_EQ(actual.ulChannels, expected.ulChannels);
  EXPECT_EQ(actual.ulSamplesPerSec, expected.ulSamplesPerSec);
  EXPECT_EQ(actual.ulFrequency, expected.ulFrequency);
  EXPECT_EQ(actual.bWaveform, expected.bWaveform);
  EXPECT_EQ(actual.bAttenuation, expected.bAttenuation);
  EXPECT_EQ(actual.bMuteMask, expected.bMuteMask);
  EXPECT_EQ(actual.bInvertMask, expected.bInvertMask);
  EXPECT_EQ(actual.ulRecordLimit, expected.ulRecordLimit);
  EXPECT_EQ(actual.usBlockAlign, expected.usBlockAlign);
  EXPECT_EQ(actual.ulByteRate, expected.ulByteRate);
  // Compared with the literal, not with expected: no text in the table may change the record
  // file's name.
  EXPECT_STREQ(actual.szRecordFile, "test.wav");
}

// Rows show three outcomes for a number out of range: some options clamp it (/v255 gives 192),
// some ignore it and keep the earlier value (/w3/w5 stays 3), and /f is held to half the rate less
// one (192000 / 2 - 1 = 95999).
TEST(ParseOptions, TableOfArgumentTexts) {
  const OptionCase cases[] = {
      {"", SETTINGS{}},
      {"no options at all", SETTINGS{}},
      {"/a9", With([](SETTINGS& s) { s.szDeviceName[7] = '8'; })},
      {"/a12", With([](SETTINGS& s) { s.szDeviceName[7] = '8'; })},
      {"/a", With([](SETTINGS& s) { s.szDeviceName[7] = '0'; })},
      {"/a5", With([](SETTINGS& s) { s.szDeviceName[7] = '5'; })},
      {"/r999", With([](SETTINGS& s) { s.ulRecordLimit = 300u * 1536000u; })},
      {"/r2", With([](SETTINGS& s) { s.ulRecordLimit = 2u * 1536000u; })},
      {"/r0", SETTINGS{}},
      {"/s0", SETTINGS{}},
      {"/s48000/s0", With([](SETTINGS& s) { s.ulSamplesPerSec = 48000; s.ulByteRate = 384000; })},
      {"/w5/m4/i7", SETTINGS{}},
      {"/w3/w5", With([](SETTINGS& s) { s.bWaveform = 3; })},
      {"/m2/m9", With([](SETTINGS& s) { s.bMuteMask = 2; })},
      {"/i3/i4", With([](SETTINGS& s) { s.bInvertMask = 3; })},
      {"/v255", With([](SETTINGS& s) { s.bAttenuation = 192; })},
      // Numbers are bounded before they are narrowed to a byte: 256 is not 0,
      // 258 not 2, 257 not 1.
      {"/v256", With([](SETTINGS& s) { s.bAttenuation = 192; })},
      {"/a256", With([](SETTINGS& s) { s.szDeviceName[7] = '8'; })},
      {"/w258/m257/i257", SETTINGS{}},
      {"/v20/v6", With([](SETTINGS& s) { s.bAttenuation = 6; })},
      {"/f100000", With([](SETTINGS& s) { s.ulFrequency = 95999; })},
      {"/s44100/f30000",
       With([](SETTINGS& s) { s.ulSamplesPerSec = 44100; s.ulFrequency = 22049; s.ulByteRate = 352800; })},
      {"/f30000/s44100",  // the bound is applied after the scan
       With([](SETTINGS& s) { s.ulSamplesPerSec = 44100; s.ulFrequency = 22049; s.ulByteRate = 352800; })},
      {"/F440", SETTINGS{}},
      {"/f440/F880", With([](SETTINGS& s) { s.ulFrequency = 440; })},
      {"/s48000/b16", With([](SETTINGS& s) {
         // 16 bits are 2 bytes, times 2 channels is 4 per frame; 48000 * 4 = 192000.
         s.ulSamplesPerSec = 48000; s.ulBitsPerSample = 16; s.usBlockAlign = 4; s.ulByteRate = 192000;
       })},
      {"x/w2", With([](SETTINGS& s) { s.bWaveform = 2; })},
      {"//f100", With([](SETTINGS& s) { s.ulFrequency = 100; })},
      {"/f440/s48000", With([](SETTINGS& s) {
         s.ulFrequency = 440; s.ulSamplesPerSec = 48000; s.ulByteRate = 384000;
       })},
      {"/f 440", With([](SETTINGS& s) { s.ulFrequency = 0; })},
      {"/w", SETTINGS{}},
      {"/w2 /w", SETTINGS{}},
      {"/f440x/f", With([](SETTINGS& s) { s.ulFrequency = 0; })},
      // 4294967296 wraps to 0, 4294968296 wraps to 1000.
      {"/f4294968296", SETTINGS{}},
      {"/b4294967304", With([](SETTINGS& s) { s.ulBitsPerSample = 8; s.usBlockAlign = 2; s.ulByteRate = 384000; })},
      {"/b12", With([](SETTINGS& s) { s.ulBitsPerSample = 12; s.usBlockAlign = 2; s.ulByteRate = 384000; })},
      {"/b40/c3", With([](SETTINGS& s) {
         // 40 / 8 * 3 = 15 bytes per frame, and 15 * 192000 = 2880000.
         s.ulBitsPerSample = 40; s.ulChannels = 3; s.usBlockAlign = 15; s.ulByteRate = 2880000;
       })},
      {"/c0", With([](SETTINGS& s) { s.ulChannels = 0; s.usBlockAlign = 0; s.ulByteRate = 0; })},
      {"/c0/r5", With([](SETTINGS& s) { s.ulChannels = 0; s.usBlockAlign = 0; s.ulByteRate = 0; })},
      {"/b7/r5", With([](SETTINGS& s) { s.ulBitsPerSample = 7; s.usBlockAlign = 0; s.ulByteRate = 0; })},
      // Block alignment keeps its low 16 bits; the byte rate uses all 32.
      {"/b65536/c8/s1000", With([](SETTINGS& s) {
         // The text has no /f, yet the default frequency is bounded as well: 1000 / 2 - 1 = 499.
         s.ulBitsPerSample = 65536; s.ulChannels = 8; s.ulSamplesPerSec = 1000; s.ulFrequency = 499;
         s.usBlockAlign = 0; s.ulByteRate = 65536000;
       })},
      // The limit wraps at 32 bits: 4 * 2^30 bytes per second * 1 s is 0.
      {"/b32/c1073741824/s1000/r1", With([](SETTINGS& s) {
         s.ulChannels = 1073741824; s.ulSamplesPerSec = 1000; s.ulFrequency = 499;
         s.usBlockAlign = 0; s.ulByteRate = 0;
       })},
      {"/s768000/r300", With([](SETTINGS& s) {
         // 6144000 * 300 = 1843200000 still fits in 32 bits, so the limit is neither wrapped nor
         // shortened.
         s.ulSamplesPerSec = 768000; s.ulByteRate = 6144000; s.ulRecordLimit = 1843200000;
       })},
      // A rate below 2 bounds the frequency to 0.
      {"/s1/f5", With([](SETTINGS& s) {
         s.ulSamplesPerSec = 1; s.ulFrequency = 0; s.ulByteRate = 8;
       })},
      {"/s2/f5", With([](SETTINGS& s) {
         // 2 / 2 - 1 is exactly 0, the lowest rate at which the subtraction does not go below
         // zero.
         s.ulSamplesPerSec = 2; s.ulFrequency = 0; s.ulByteRate = 16;
       })},
      {"/s3/f5", With([](SETTINGS& s) {
         s.ulSamplesPerSec = 3; s.ulFrequency = 0; s.ulByteRate = 24;
       })},
      {"/s5/f5", With([](SETTINGS& s) {
         // Integer division drops the half: 5 / 2 - 1 = 1, the first rate here that leaves a
         // frequency above 0.
         s.ulSamplesPerSec = 5; s.ulFrequency = 1; s.ulByteRate = 40;
       })},
      {"/a3/b16/c1/s48000/f997/w4/v20/m1/i2/r5", With([](SETTINGS& s) {
         s.ulBitsPerSample = 16; s.ulChannels = 1; s.ulSamplesPerSec = 48000; s.ulFrequency = 997;
         s.bWaveform = 4; s.bAttenuation = 20; s.bMuteMask = 1; s.bInvertMask = 2;
         // 2 bytes per frame * 48000 = 96000 per second, and 5 seconds of that are 480000.
         s.usBlockAlign = 2; s.ulByteRate = 96000; s.ulRecordLimit = 480000;
       })},
  };
  for (const OptionCase& c : cases) ExpectSameSettings(Parsed(c.pszArguments), c.expected, c.pszArguments);
}

// /r's seconds become no more bytes than a WAV file can count with its
// header in 32 bits, in whole frames, with a line that says so; a length that
// fits is taken as it is, without one.
TEST(ParseOptions, RecordsNoLongerThanAWavFileHolds) {
  struct Case {
    const char* pszArguments;
    ULONG ulRecordLimit;
    const char* pszLine;  // nullptr: none
  };
  // At 32 bits and 8 channels a second takes 768000 * 32 = 24576000 bytes, so 300 s pass 32 bits.
  // The limit becomes 4294967200, a multiple of 32, and the 174.7626 s it lasts are printed cut,
  // not rounded, to 174.762. The 24-bit row needs 4147200000 bytes and just fits; the u suffix
  // keeps that product unsigned.
  const Case cases[] = {
      {"/s768000/b32/c8/r300", (0xFFFFFFFFu - 68) / 32 * 32,
       "tonegen: /r300 is longer than a WAV file holds of 32-bit 8 channels at 768000 Hz: "
       "174.762 s are recorded"},
      {"/s768000/b32/c6/r300", (0xFFFFFFFFu - 68) / 24 * 24,
       "tonegen: /r300 is longer than a WAV file holds of 32-bit 6 channels at 768000 Hz: "
       "233.016 s are recorded"},
      {"/s768000/b24/c6/r300", 768000u * 18 * 300, nullptr},
      {"/s768000/b32/c8/r174", 768000u * 32 * 174, nullptr},
      {"/s768000/b32/c2/r300", 768000u * 8 * 300, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszArguments);
    // Must exist before Parsed runs to catch the line, and is made anew per case so that Lines
    // holds nothing from earlier ones.
    FakeErrorConsole errors;
    EXPECT_EQ(Parsed(c.pszArguments).ulRecordLimit, c.ulRecordLimit);
    // Compares the whole list, so a surplus line fails the case as much as a missing one.
    EXPECT_EQ(errors.Lines(), c.pszLine != nullptr ? std::vector<std::string>{c.pszLine}
                                                   : std::vector<std::string>{});
  }
}

TEST(ReadNumber, ReadsFromTheByteAfterThePositionAndStopsAtANonDigit) {
  const char* text = "f0440/s";
  // The position is that of the option letter, which is skipped unread. The digits 0440 take
  // offsets 1 to 4, the leading zero does not mean octal, and the scan stops on the slash at
  // offset 5.
  const NUMBER_READ number = ReadNumber(text);
  EXPECT_EQ(number.ulValue, 440u);
  EXPECT_EQ(number.pszNext, text + 5);

  const char* none = "w/x";
  EXPECT_EQ(ReadNumber(none).ulValue, 0u);
  // With no digit the position still moves past the letter, but not past the byte that stopped the
  // scan.
  EXPECT_EQ(ReadNumber(none).pszNext, none + 1);

  EXPECT_EQ(ReadNumber("f4294967295").ulValue, 4294967295u);
  EXPECT_EQ(ReadNumber("f4294967296").ulValue, 0u);
  // The value is kept modulo 2^32 however many digits follow: 99999999999 - 23 * 4294967296 =
  // 1215752191.
  EXPECT_EQ(ReadNumber("f99999999999").ulValue, static_cast<ULONG>(99999999999ULL));
}

}  // namespace

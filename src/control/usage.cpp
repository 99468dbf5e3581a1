// SPDX-License-Identifier: MIT
#include "control/usage.h"

#include "platform/audio_outputs.h"
#include "records/settings.h"
#include "version.h"

std::string UsageText() {
  // The defaults come from the settings themselves, so the text cannot drift.
  const SETTINGS d;
  const auto n = [](auto value) { return std::to_string(value); };
  return std::string() +
         "Usage: tonegen [/option number]...\n"
         "       tonegen -h | --help | -V | --version | -l | --list-devices\n"
         "\n"
         "Plays one exact test tone until it is stopped (Ctrl-C); with /r it also\n"
         "records the samples it plays into test.wav and stops when that is done.\n"
         "Each option is a slash, a lower-case letter and a whole number, written\n"
         "together (/f440/s48000) or apart (/f440 /s48000); the last valid one counts.\n"
         "What is passed over, clamped or ignored is told on standard error.\n"
         "\n"
         "  /a n  device Ampmix0n: 0 to 8, larger gives 8 (default " + (d.szDeviceName + 7) + ")\n"
         "  /b n  bits per sample: 8, 16, 24 or 32 (default " + n(d.ulBitsPerSample) + ")\n"
         "  /c n  channels: 1 or 2 (default " + n(d.ulChannels) + ")\n"
         "  /s n  frames per second: 1000 to 768000, 0 is ignored (default " +
         n(d.ulSamplesPerSec) + ")\n"
         "  /f n  frequency in Hz: 0 to rate/2-1, higher is lowered (default " +
         n(d.ulFrequency) + ")\n"
         "  /w n  waveform: 0 or 1 sine, 2 square, 3 triangle, 4 sawtooth; larger is\n"
         "        ignored (default " + n(d.bWaveform) + ")\n"
         "  /v n  level in dB below full scale: 0 to 192, larger gives 192 (default " +
         n(d.bAttenuation) + ")\n"
         "  /m n  mute: 1 first channel, 2 second, 3 both; larger is ignored (default " +
         n(d.bMuteMask) + ")\n"
         "  /i n  invert: 1 first channel, 2 second, 3 both; larger is ignored (default " +
         n(d.bInvertMask) + ")\n"
         "  /r n  record n seconds into test.wav: 0 to 300, larger gives 300 (default " +
         n(d.ulRecordLimit) + ",\n"
         "        no file: play until stopped)\n"
         "  -h, --help          show this help\n"
         "  -V, --version       show the version\n"
         "  -l, --list-devices  show what each device plays on, and the ALSA outputs\n"
         "\n"
         "Devices: " + d.szDeviceName + " (the default) plays on ALSA \"default\", the system's\n"
         "output; Ampmix00 on ALSA \"null\", which plays nothing (quick files); the\n"
         "others are not bound. " + BindingVariable('n') + "=<ALSA name> binds Ampmix0n, e.g.\n" +
         BindingVariable('1') + "=hw:1,0; set but empty, it unbinds it. tonegen -l or aplay -L\n"
         "lists the names.\n"
         "\n"
         "Exit status: 0 the recording reached its length (or -h, -V, -l); 1 a device,\n"
         "test.wav or output failure ended the run; 2 an unknown long option;\n"
         "128+N ended by signal N (130 for Ctrl-C), test.wav finished.\n"
         "\n"
         "Examples:\n"
         "  tonegen /f440                    440 Hz sine at full scale until Ctrl-C\n"
         "  tonegen /a0/r10/b24/s96000/v20   10 s of 24-bit 96 kHz at -20 dBFS into\n"
         "                                   test.wav, playing nothing\n";
}

std::string VersionText() { return "tonegen " TONEGEN_VERSION "\n"; }

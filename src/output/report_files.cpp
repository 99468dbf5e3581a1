// SPDX-License-Identifier: MIT
#include "output/report_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "output/wav_header.h"

namespace {

// Writes a measurement to disk through C stdio: one text file for each channel's response, and one
// WAV file for the captured samples. An open file sits in a unique_ptr that closes it if it is
// dropped early, while the normal path releases it into an explicit close whose result counts.
// Errors travel back as text, empty on success. errno is cleared before each open, so that a
// message built after the close does not come from older work.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file; why it failed, or "".
std::string Closed(File& file, bool bWritten) {
  const int closed = std::fclose(file.release());
  // A short write is a failure even when the close succeeds; errno may still be 0 then, and EIO
  // keeps the message from reading like success.
  return bWritten && closed == 0 ? "" : std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace

std::string ResponseFileName(const std::string& path, unsigned channel) {
  if (channel == 0) return path;
  const std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "out.d/room" with channel 1 becomes
  // "out.d/room.ch2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + ".ch" + std::to_string(channel + 1) + path.substr(dot);
}

std::string WriteResponseFiles(const char* pszPath, const MEASUREMENT_REPORT& report) {
  for (const REPORT_SECTION& section : report.sections) {
    if (section.key != "response") continue;
    for (unsigned c = 0; c < section.entries.size(); ++c) {
      const REPORT_ENTRY& entry = section.entries[c];
      const REPORT_CURVE& curve = entry.curves.at(0);
      const std::string name = ResponseFileName(pszPath, c);
      errno = 0;
      File file(std::fopen(name.c_str(), "w"));
      if (!file) return name + ": " + std::strerror(errno);
      bool bWritten = std::fprintf(file.get(),
                                   "* tonegen frequency response, %s, %u Hz: frequency (Hz), level "
                                   "(dB re 1 kHz), phase (degrees)\n",
                                   entry.label.c_str(), report.rate_hz) > 0;
      for (std::size_t i = 0; bWritten && i < curve.x.size(); ++i) {
        // A point without a finite level gets no line, since printf would write it as "nan" or
        // "inf".
        if (!std::isfinite(curve.y[i])) continue;
        bWritten = std::fprintf(file.get(), "%.4f %.4f %.3f\n", curve.x[i], curve.y[i],
                                i < curve.z.size() ? curve.z[i] : 0.0) > 0;
      }
      // The first failure ends the loop; the files of earlier channels stay on the disk.
      if (std::string failure = Closed(file, bWritten); !failure.empty()) return name + ": " + failure;
    }
  }
  return "";
}

std::string WriteCaptureWav(const char* pszPath, std::span<const BYTE> frames) {
  // The recording's header record, borrowed and put back: the recording
  // still finishes its own file with it after this.
  const WAV_HEADER kept = WavHeader;
  TakeHeaderFormat();
  SetHeaderSizes(static_cast<ULONG>(frames.size()));
  BYTE header[kLongestWavHeader];
  const ULONG cbHeader = HeaderImage(header);
  // Restored before the file is opened, so that no return below leaves the borrowed sizes behind.
  WavHeader = kept;
  errno = 0;
  File file(std::fopen(pszPath, "wb"));
  if (!file) return std::strerror(errno);
  const BYTE pad = 0;
  // The chain stops at the first short write. When no pad byte is due, fwrite is asked for 0 bytes
  // and returns 0, so the last comparison still holds.
  const bool bWritten =
      std::fwrite(header, 1, cbHeader, file.get()) == cbHeader &&
      std::fwrite(frames.data(), 1, frames.size(), file.get()) == frames.size() &&
      std::fwrite(&pad, 1, PadBytes(static_cast<ULONG>(frames.size())), file.get()) ==
          PadBytes(static_cast<ULONG>(frames.size()));
  return Closed(file, bWritten);
}

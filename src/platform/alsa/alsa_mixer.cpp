// SPDX-License-Identifier: MIT
#include "platform/alsa/alsa_mixer.h"

#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "platform/alsa/alsa_messages.h"
#include "platform/alsa/alsa_pcm.h"
#include "platform/alsa/bounded_call.h"
#include "platform/alsa/buffer_pool.h"
#include "platform/alsa/device_binding.h"
#include "platform/alsa/error_texts.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/mixer_stream.h"
#include "platform/alsa/pcm_format.h"
#include "platform/alsa/reordering_port.h"
#include "platform/alsa/repacking_port.h"
#include "platform/mixer_additions.h"
#include "platform/mixer_notices.h"
#include "platform/process_model.h"

namespace {

// What the write routine reaches by mixer handle, from any thread. The
// buffers and the stream come and go under its mutex.
struct Mixer {
  PcmLayout layout;
  PMIXEREVENT pmixEvent = nullptr;
  std::unique_ptr<RepackingPort> repacker;  // when the device takes a container
  std::unique_ptr<ReorderingPort> reorderer;  // when it orders the channels otherwise
  std::mutex mutex;
  std::unique_ptr<BufferPool> pool;
  std::unique_ptr<MixerStream> stream;
};

std::mutex handlesMutex;
std::map<ULONG, std::shared_ptr<Mixer>> handles;
ULONG lastHandle = 0;

std::shared_ptr<Mixer> FindMixer(ULONG ulMixHandle) {
  std::lock_guard guard(handlesMutex);
  const auto found = handles.find(ulMixHandle);
  return found != handles.end() ? found->second : nullptr;
}

ULONG MixWrite(ULONG ulMixHandle, MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers) {
  const std::shared_ptr<Mixer> mixer = FindMixer(ulMixHandle);
  if (!mixer) {
    return Fail(MIXERR_INVALID_MIX_HANDLE, "No audio mixer has the handle %lu.",
                static_cast<unsigned long>(ulMixHandle));
  }
  std::lock_guard guard(mixer->mutex);
  if (!mixer->stream) return MIXERR_NOT_STREAMING;
  if (pBuffers == nullptr && ulNumBuffers != 0) return MIXERR_MISSING_PARAMETER;
  const ULONG frameBytes = mixer->layout.ulFrameBytes;
  for (ULONG i = 0; i < ulNumBuffers; ++i) {
    if (!mixer->pool->Holds(pBuffers[i])) {
      return Fail(MIXERR_FOREIGN_BUFFER,
                  "A buffer given to play lies outside this mixer's memory.");
    }
    if (pBuffers[i].ulBufferLength % frameBytes != 0) {
      return Fail(MIXERR_FOREIGN_BUFFER,
                  "A buffer of %lu bytes given to play is not whole %lu-byte frames.",
                  static_cast<unsigned long>(pBuffers[i].ulBufferLength),
                  static_cast<unsigned long>(frameBytes));
    }
  }
  return mixer->stream->Queue(pBuffers, ulNumBuffers);
}

// A name as given, safe to print: at most 24 bytes, odd bytes as '?'.
std::string Printable(const char* name) {
  std::string text;
  for (; *name != '\0' && text.size() < 24; ++name) {
    text += std::isprint(static_cast<unsigned char>(*name)) ? *name : '?';
  }
  return text;
}

// "Ampmix03 (ALSA default)"; "Ampmix03 (ALSA default, 24-bit in S32_LE)" while
// the device gets the samples in a container ("ALSA hw:1,0 (24-bit in S32_LE)"
// for a chosen output).
std::string DeviceLabel(const DeviceBinding& binding, ULONG bits, Repacking repacking) {
  std::string label = OutputLabel(binding);
  if (repacking == Repacking::kNone) return label;
  const std::string container = std::to_string(bits) + "-bit in " + ContainerName(repacking);
  if (label.back() != ')') return label + " (" + container + ")";
  label.insert(label.size() - 1, ", " + container);
  return label;
}

struct Device {
  DeviceBinding binding;
  std::string label;  // "Ampmix03 (ALSA default)", with the container when repacking
  // Empty once the device stopped answering: it was left to the call that
  // did not return, and nothing more is asked of it.
  std::unique_ptr<AlsaPcm> pcm;
  ULONG ulMixHandle = 0;  // 0: not set up
  std::shared_ptr<Mixer> mixer;
};

enum class Command { Open, SetUp, Allocate, Deallocate, DeInit, Close };

// The six message and flag combinations the mixer takes; the flags exactly.
std::optional<Command> CommandOf(USHORT usMessage, ULONG ulParam1) {
  struct Known {
    USHORT usMessage;
    ULONG ulParam1;
    Command command;
  };
  static constexpr Known kKnown[] = {
      {MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, Command::Open},
      {MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, Command::SetUp},
      {MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY, Command::Allocate},
      {MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, Command::Deallocate},
      {MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_DEINIT, Command::DeInit},
      {MCI_CLOSE, MCI_WAIT, Command::Close},
  };
  for (const Known& known : kKnown) {
    if (known.usMessage == usMessage && known.ulParam1 == ulParam1) return known.command;
  }
  return std::nullopt;
}

class AlsaMixer final : public AudioMixer, public MixerAdditions {
 public:
  AlsaMixer() { CaptureAlsaMessages(); }

  ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                       USHORT) override {
    // A platform call: a pending exit list runs here on the first thread,
    // before the lock, since the exit routine sends commands of its own.
    EnterPlatformCall();
    std::lock_guard guard(mutex_);
    const std::optional<Command> command = CommandOf(usMessage, ulParam1);
    if (!command) {
      return Fail(MIXERR_UNKNOWN_COMMAND,
                  "The audio mixer does not take message %u with flags 0x%08lX.", usMessage,
                  static_cast<unsigned long>(ulParam1));
    }
    if (*command == Command::Open) {
      if (usDeviceID != 0) {
        return Fail(MIXERR_UNKNOWN_COMMAND, "Open commands go to device 0, not to %u.", usDeviceID);
      }
      return Open(static_cast<MCI_AMP_OPEN_PARMS*>(pParam2));
    }
    const auto found = devices_.find(usDeviceID);
    if (found == devices_.end()) {
      return Fail(MIXERR_DEVICE_NOT_OPEN, "No audio device is open with the number %u.",
                  usDeviceID);
    }
    Device& device = found->second;
    switch (*command) {
      case Command::SetUp:
        return SetUp(device, static_cast<MCI_MIXSETUP_PARMS*>(pParam2));
      case Command::Allocate:
        return Allocate(device, static_cast<MCI_BUFFER_PARMS*>(pParam2));
      case Command::Deallocate:
        return Deallocate(device);
      case Command::DeInit:
        return DeInit(device);
      case Command::Close: {
        if (device.mixer && device.mixer->pool) Deallocate(device);
        if (device.mixer) DeInit(device);
        // Closed on a thread of its own, which a device that does not
        // answer keeps.
        const ULONG result =
            device.pcm && !CallWithin(kDeviceCallLimit, [pcm = std::move(device.pcm)] {})
                ? Abandoned(device)
                : 0;
        devices_.erase(found);
        return result;
      }
      case Command::Open:
        break;
    }
    return MIXERR_UNKNOWN_COMMAND;
  }

  ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) override {
    return WriteErrorText(ulError, pszBuffer, usLength);
  }

  // Playing while the stream may have anything left to play. A device
  // without buffers, or one that was left behind, plays nothing.
  ULONG QueryLeftToPlay(USHORT deviceId, bool* leftToPlay) override {
    EnterPlatformCall();  // as for the commands
    std::lock_guard guard(mutex_);
    const auto found = devices_.find(deviceId);
    if (found == devices_.end()) {
      return Fail(MIXERR_DEVICE_NOT_OPEN, "No audio device is open with the number %u.", deviceId);
    }
    Device& device = found->second;
    if (leftToPlay == nullptr) {
      return Fail(MIXERR_MISSING_PARAMETER, "The question what %s has left to play has no answer.",
                  device.binding.name.c_str());
    }
    *leftToPlay = false;
    if (device.mixer) {
      std::lock_guard mixerGuard(device.mixer->mutex);
      *leftToPlay = device.mixer->stream && device.mixer->stream->LeftToPlay();
    }
    return 0;
  }

 private:
  ULONG Open(MCI_AMP_OPEN_PARMS* open) {
    if (open == nullptr || open->pszDeviceType == nullptr) {
      return Fail(MIXERR_MISSING_PARAMETER, "Name the audio device to open: Ampmix00 to Ampmix08.");
    }
    const std::optional<DeviceBinding> binding = BindDevice(open->pszDeviceType);
    if (!binding) {
      return Fail(MIXERR_NO_SUCH_DEVICE,
                  "There is no audio device \"%s\": use Ampmix00 to Ampmix08.",
                  Printable(open->pszDeviceType).c_str());
    }
    const char* name = binding->name.c_str();
    if (binding->pcm.empty() && ChosenOutput().empty()) {
      return Fail(MIXERR_DEVICE_NOT_BOUND,
                  "%s is not bound to an output: set AMPMIX%s to an ALSA device name.", name,
                  name + 6);
    }
    Device device;
    device.binding = BindForRun(*binding);
    device.label = DeviceLabel(*binding, 0, Repacking::kNone);
    if (ULONG result = AlsaPcm::Open(device.binding, &device.pcm); result != 0) return result;
    do {
      ++lastId_;
    } while (lastId_ == 0 || devices_.count(lastId_) != 0);
    devices_.emplace(lastId_, std::move(device));
    open->usDeviceID = lastId_;
    return 0;
  }

  ULONG SetUp(Device& device, MCI_MIXSETUP_PARMS* setup) {
    const char* name = device.binding.name.c_str();
    if (setup == nullptr) {
      return Fail(MIXERR_MISSING_PARAMETER, "The set-up of %s came without its parameters.", name);
    }
    if (device.mixer) {
      return Fail(MIXERR_OUT_OF_ORDER, "%s is set up already: take its mixer down first.", name);
    }
    if (!device.pcm) return Abandoned(device);
    if (setup->ulFormatTag != MCI_WAVE_FORMAT_PCM || setup->ulFormatMode != MCI_PLAY ||
        setup->ulDeviceType != MCI_DEVTYPE_WAVEFORM_AUDIO) {
      return Fail(MIXERR_NOT_PCM_PLAYBACK,
                  "%s plays PCM wave audio only (tag %lu, mode %lu, type %lu).", name,
                  static_cast<unsigned long>(setup->ulFormatTag),
                  static_cast<unsigned long>(setup->ulFormatMode),
                  static_cast<unsigned long>(setup->ulDeviceType));
    }
    if (setup->pmixEvent == nullptr) {
      return Fail(MIXERR_MISSING_PARAMETER, "The set-up of %s names no event routine.", name);
    }
    auto mixer = std::make_shared<Mixer>();
    if (ULONG result = SetUpPcm(device.pcm->Handle(), device.binding, setup->ulBitsPerSample,
                                setup->ulChannels, setup->ulSamplesPerSec, &mixer->layout);
        result != 0) {
      return result;
    }
    device.pcm->SetSizes(mixer->layout.ringFrames, mixer->layout.periodFrames,
                         mixer->layout.ulFramesPerSecond);
    try {
      const auto ringFrames = static_cast<ULONG>(mixer->layout.ringFrames);
      if (mixer->layout.repacking != Repacking::kNone) {
        mixer->repacker = std::make_unique<RepackingPort>(*device.pcm, mixer->layout.repacking,
                                                          setup->ulChannels, ringFrames);
      }
      if (!mixer->layout.channelOrder.toneChannelOfDevice.empty()) {
        PcmPort& next = mixer->repacker ? static_cast<PcmPort&>(*mixer->repacker) : *device.pcm;
        mixer->reorderer = std::make_unique<ReorderingPort>(
            next, mixer->layout.channelOrder.toneChannelOfDevice,
            mixer->layout.ulFrameBytes / setup->ulChannels, ringFrames);
      }
    } catch (const std::bad_alloc&) {
      device.pcm->Release();
      return Fail(MIXERR_OUT_OF_MEMORY, "No memory to repack the samples for %s.", name);
    }
    device.label = DeviceLabel(device.binding, setup->ulBitsPerSample, mixer->layout.repacking);
    mixer->pmixEvent = setup->pmixEvent;
    {
      std::lock_guard guard(handlesMutex);
      do {
        ++lastHandle;
      } while (lastHandle == 0 || handles.count(lastHandle) != 0);
      handles.emplace(lastHandle, mixer);
      device.ulMixHandle = lastHandle;
    }
    device.mixer = std::move(mixer);
    setup->ulMixHandle = device.ulMixHandle;
    setup->pmixWrite = &MixWrite;
    setup->ulBufferSize = SuggestedBufferBytes(device.mixer->layout.ulFrameBytes,
                                               device.mixer->layout.ulFramesPerSecond);
    return 0;
  }

  ULONG Allocate(Device& device, MCI_BUFFER_PARMS* buffers) {
    const char* name = device.binding.name.c_str();
    if (buffers == nullptr || buffers->pBufList == nullptr) {
      return Fail(MIXERR_MISSING_PARAMETER, "The buffer request for %s has no buffer list.", name);
    }
    if (!device.mixer) {
      return Fail(MIXERR_OUT_OF_ORDER, "Set the mixer of %s up before allocating buffers.", name);
    }
    if (!device.pcm) return Abandoned(device);
    Mixer& mixer = *device.mixer;
    if (mixer.pool) {
      return Fail(MIXERR_OUT_OF_ORDER, "%s has its buffers already: release them first.", name);
    }
    const ULONG count = buffers->ulNumBuffers, bytes = buffers->ulBufferSize;
    const ULONG frameBytes = mixer.layout.ulFrameBytes;
    if (count < 1 || count > kMaxBuffers || bytes == 0 || bytes > kMaxBufferBytes ||
        bytes % frameBytes != 0) {
      return Fail(MIXERR_BAD_BUFFER_REQUEST,
                  "%lu buffers of %lu bytes: ask for 1 to %lu of whole %lu-byte frames.",
                  static_cast<unsigned long>(count), static_cast<unsigned long>(bytes),
                  static_cast<unsigned long>(kMaxBuffers), static_cast<unsigned long>(frameBytes));
    }
    std::unique_ptr<BufferPool> pool;
    std::unique_ptr<MixerStream> stream;
    try {
      pool = std::make_unique<BufferPool>(count, bytes, mixer.layout.bSilence);
    } catch (const std::bad_alloc&) {
      return Fail(MIXERR_OUT_OF_MEMORY, "No memory for %lu buffers of %lu bytes.",
                  static_cast<unsigned long>(count), static_cast<unsigned long>(bytes));
    }
    try {
      const StreamFormat format{frameBytes, mixer.layout.bSilence,
                                static_cast<ULONG>(mixer.layout.leadInFrames),
                                mixer.layout.ulFramesPerSecond,
                                static_cast<ULONG>(mixer.layout.ringFrames), count};
      PcmPort& port = mixer.reorderer  ? static_cast<PcmPort&>(*mixer.reorderer)
                      : mixer.repacker ? static_cast<PcmPort&>(*mixer.repacker)
                                       : *device.pcm;
      stream = std::make_unique<MixerStream>(port, format, mixer.pmixEvent, device.label);
    } catch (const std::system_error& error) {
      return Fail(MIXERR_NO_RESOURCES, "%s could not start its mixer thread: %s", name,
                  error.what());
    }
    pool->Lend(buffers->pBufList);
    std::lock_guard guard(mixer.mutex);
    mixer.pool = std::move(pool);
    mixer.stream = std::move(stream);
    NotePlayingDevice(device.label);
    const ChannelOrder& order = mixer.layout.channelOrder;
    NotePlayingChannels({ToneChannelPositions(order), order.deviceChannels, order.basis});
    return 0;
  }

  // Stops the stream before the memory goes: the mixer thread never reads
  // freed buffers. A device that does not answer keeps both.
  ULONG Deallocate(Device& device) {
    if (!device.mixer || !device.mixer->pool) {
      return Fail(MIXERR_OUT_OF_ORDER, "%s has no buffers to release.",
                  device.binding.name.c_str());
    }
    std::unique_ptr<BufferPool> pool;
    std::unique_ptr<MixerStream> stream;
    {
      std::lock_guard guard(device.mixer->mutex);
      pool = std::move(device.mixer->pool);
      stream = std::move(device.mixer->stream);
    }
    AlsaPcm* pcm = device.pcm.get();  // there while buffers are: see SetUp, Allocate
    auto drainLeft = std::make_shared<std::atomic<bool>>(false);
    // The call keeps the mixer too: a stream left running still writes through
    // its repacker.
    const bool answered = CallWithin(kDeviceCallLimit, [pcm, drainLeft, mixer = device.mixer,
                                                        pool = std::move(pool),
                                                        stream = std::move(stream)] {
          stream->Stop();
          *drainLeft = stream->DrainLeftRunning();
          pcm->Drop();
        });
    if (!answered) return Abandon(device);
    if (*drainLeft) LeaveToDrain(device);
    return 0;
  }

  // A dropped drain that still waits inside the device keeps it, and the
  // repacker it reached the device through; the device has done what was
  // asked (it is silent), so this is no failure.
  static void LeaveToDrain(Device& device) {
    static_cast<void>(device.pcm.release());
    static_cast<void>(device.mixer->repacker.release());
  }

  ULONG DeInit(Device& device) {
    const char* name = device.binding.name.c_str();
    if (!device.mixer) return Fail(MIXERR_OUT_OF_ORDER, "%s has no mixer to take down.", name);
    if (device.mixer->pool) {
      return Fail(MIXERR_OUT_OF_ORDER, "%s still has its buffers: release them first.", name);
    }
    {
      std::lock_guard guard(handlesMutex);
      handles.erase(device.ulMixHandle);
    }
    device.mixer.reset();
    device.ulMixHandle = 0;
    device.label = DeviceLabel(device.binding, 0, Repacking::kNone);
    if (!device.pcm) return 0;
    AlsaPcm* pcm = device.pcm.get();
    return CallWithin(kDeviceCallLimit, [pcm] { pcm->Release(); }) ? 0 : Abandon(device);
  }

  // The device did not answer in time: its call goes on with it alone.
  ULONG Abandon(Device& device) {
    static_cast<void>(device.pcm.release());
    return Abandoned(device);
  }

  ULONG Abandoned(const Device& device) {
    return Fail(MIXERR_DEVICE_LOST, "%s stopped answering and was left behind.",
                device.label.c_str());
  }

  std::mutex mutex_;  // one command at a time
  std::map<USHORT, Device> devices_;
  USHORT lastId_ = 0;
};

}  // namespace

namespace {

AlsaMixer& TheMixer() {
  static AlsaMixer& mixer = *new AlsaMixer;
  return mixer;
}

}  // namespace

AudioMixer& AlsaAudioMixer() { return TheMixer(); }

MixerAdditions& AlsaMixerAdditions() { return TheMixer(); }

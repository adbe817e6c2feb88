#pragma once
// The sound manager: 128 sound slots and 49 channels over DirectSound. A slot holds one sound made
// ready to play: a loaded sound is read from the .DAT in one request and decoded once into a
// buffer; a streamed sound gets a ring of decoded audio refilled chunk by chunk while it plays.
// Channels 0 to 47 play mono sounds; channel 48 is the stream channel, the only one that plays a
// stereo stream. One module state; every call comes from the main thread, which pumps Update.
//
// Pan: the game passes an angle in radians (0 ahead, +-pi/2 to either side). Its sine places the
// sound from full left (-1) to full right (+1); the far channel follows the constant-power ratio
// cos/sin of pi/4 x (1 + |x|) while the near channel keeps the full level, so a sound in the
// middle is unchanged and one straight to the side plays on its side only, never muted.

#include <cstdint>

class TsSound;

namespace SndManager {

inline constexpr int NB_SOUND_MAX = 128;
inline constexpr int NB_CHANNEL = 48;
inline constexpr int STREAM_CHANNEL = NB_CHANNEL;
// Any free slot, or any free channel of 0..31.
inline constexpr int SD_ANY = -1000;

enum SoundState : std::int32_t {
    SD_UNUSED = 0,
    SD_IDLE = 1,      // allocated
    SD_LOADING = 2,   // locked, being read
    SD_READY = 3,     // ready to play
    SD_UNLOCKING = 4, // Update releases what was loaded, then back to SD_IDLE
};

// Names the next segment of a stream that has played out: start and length in seconds (both
// preset to -1; a negative start counts as 0, a length of 0 or less runs to the end). False: none.
using SegmentCallback = bool (*)(int inSoundId, float* outStart, float* outLength);

// False when no window is known (parameters 58 and 56) or the device cannot be set up.
bool Init();
// Stops every channel, frees every slot (pumping the file service while reads end) and releases
// the device.
void Shut();
// Finishes loads, runs unlocks and frees, refills the stream rings and retires the channels
// that stopped.
void Update();

// The slot, or SD_ANY's pick; -1 when taken, out of range or none is free.
int SdAlloc(int inSoundId);
// The first free slot; -1 with the report "Not Enouth Sound buffer\n" when none is.
int SdAny();
// Makes the sound ready in the slot (SD_ANY: a free one) from start for length seconds (0 or
// less: to the end); the slot is then loading. -1 on failure; a stream whose first read cannot
// be queued fails and its slot is freed.
int SdLock(int inSoundId, TsSound* inSound, float inStart, float inLength);
bool SdUnlock(int inSoundId);
bool SdFree(int inSoundId);
int SdGetState(int inSoundId);
// A playing stream leaves its segment at the next refill.
bool SdBreak(int inSoundId);

// The channel used, or -1. SD_ANY picks the lowest free channel of 0..31.
int ChPlay(int inChannel, int inSoundId, float inVolume, float inPan, float inPitchFactor);
bool ChStop(int inChannel);
bool ChPause(int inChannel);
bool ChResume(int inChannel);
bool ChSetVolume(int inChannel, float inVolume);
// Channels 0..47 only.
bool ChSetPanning(int inChannel, float inPan);
// Channels 0..47; the factor must be above 0.
bool ChSetPitchFactor(int inChannel, float inFactor);
bool ChIsActive(int inChannel);
int GetFreeChannel();

void SetMasterVolume(float inVolume);
int GetNbSounds();
int GetNbChannels();
// Null restores the default, which names no segment; returns the previous one.
SegmentCallback SetSegmentCallback(SegmentCallback inCallback);
// 0 mono, 2 headphones or stereo, 3 other speakers.
int GetSpeakerMode();

// The stream channel.
bool StreamPlay(int inSoundId, float inVolume);
bool StreamStop();
bool StreamPause();
bool StreamResume();
bool StreamSetVolume(float inVolume);
bool StreamBreak();
bool IsStreamActive();

// DirectSound's volume for a level of 0..1: -10000 for 0, else 2000 x log10 (FastLog10) in
// -10000..0.
std::int32_t LevelToVolume(float inLevel);
// DirectSound's pan for a position of -1 (left) .. 1 (right), by the law above.
std::int32_t PositionToPan(float inPosition);

} // namespace SndManager

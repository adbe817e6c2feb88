/*
 * Plays the mixer through SDL. Once started, SDL's audio thread calls Callback, which pulls frames
 * from the mixer under its lock; CatchUp needs no work here because that thread keeps the voices
 * moving.
 */
#include "Output.h"

#include <SDL.h>

namespace dsound8 {

namespace {

class SdlOutput final : public OutputSink {
public:
    SdlOutput(Mixer& mixer, const SDL_AudioDeviceID device) : mMixer(mixer), mDevice(device) {}
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    ~SdlOutput() override {
        // Closing first stops the callback, which uses the mixer, before the audio subsystem is
        // released.
        SDL_CloseAudioDevice(mDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Output Kind() const override { return Output::Automatic; }

    void Start() { SDL_PauseAudioDevice(mDevice, 0); }

    static void Callback(void* const user, Uint8* const stream, const int bytes) {
        Mixer& mixer = *static_cast<Mixer*>(user);
        const std::lock_guard<std::mutex> lock(mixer.Mutex());
        // A stereo frame of 16-bit samples takes 4 bytes, so 4096 bytes ask for 1024 frames.
        mixer.Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::uint32_t>(bytes) / 4);
    }

private:
    Mixer& mMixer;
    SDL_AudioDeviceID mDevice;
};

} // namespace

std::unique_ptr<OutputSink> OpenSdlOutput(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = static_cast<int>(mixer.OutputRate());
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained = {};
    // SDL converts to whatever the device takes, so the mixer always writes this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        // No SdlOutput exists yet to balance the successful init in its destructor, so it is
        // undone here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>(mixer, device);
    // SDL opens the device paused; no callback arrives until this call.
    output->Start();
    return output;
}

} // namespace dsound8

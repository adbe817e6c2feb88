/*
 * Synthesises short mono tunes from small tables and serialises samples as WAVE bytes. GameSounds
 * passes each Tune to Render, which lays a bass note, a held chord and an arpeggio into a float
 * mix through AddNote and then converts it to 16-bit samples. Pitches start as scale steps, become
 * MIDI notes in ScaleNote and frequencies in Frequency. WavBytes is independent of the synthesis
 * and takes any 16-bit Pcm.
 */
#include "sndgen/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace sndgen {

namespace {

using Scale = std::array<int, 7>;

// Each scale lists its seven notes as semitones above the tonic, rising and below 12; ScaleNote
// adds the octaves.
constexpr Scale kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr Scale kPhrygian = {0, 1, 3, 5, 7, 8, 10};
constexpr Scale kLydian = {0, 2, 4, 6, 7, 9, 11};
constexpr Scale kMixolydian = {0, 2, 4, 5, 7, 9, 10};

// Four bars, one chord each, built on scale degrees; the arpeggio walks the chord's tones.
struct Tune {
    int rootNote; // MIDI note of the tonic
    Scale scale;
    // Steps count from 0, so 0 is the chord on the tonic and 4 the one on the fifth note of the
    // scale. They must not be negative, as ScaleNote uses the remainder as an index.
    std::array<int, 4> degrees;
    float barSeconds;
    int notesPerBar;
};

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.45f; // of full scale: quiet enough to sit under the game

// Note 69 is A at 440 Hz and 12 semitones double the pitch, so note 57 gives 220 Hz.
double Frequency(const int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// The note of a scale step counted from the tonic; steps past the scale climb octaves.
int ScaleNote(const Tune& tune, const int step) {
    // With root 55 in major, step 8 is one octave plus scale entry 1: 55 + 12 + 2 = 69.
    return tune.rootNote + 12 * (step / 7) + tune.scale[static_cast<std::size_t>(step % 7)];
}

// A soft tone: the fundamental with a little octave and fifth above.
double Voice(const double phase) {
    return std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.08 * std::sin(3.0 * phase);
}

// Rises over attack, holds, falls over release to 0 at length: every bar starts and ends silent,
// so bars join (and loops wrap) without a click.
double Envelope(const double t, const double length, const double attack, const double release) {
    if (t < 0.0 || t >= length) {
        return 0.0;
    }
    // The smallest of the three wins, so a note shorter than attack and release together never
    // reaches full level. Both are divisors and must be above 0.
    return std::min({1.0, t / attack, (length - t) / release});
}

void AddNote(std::vector<float>& mix, const std::size_t start, const double seconds, const int midiNote,
             const double level, const double attack, const double release, const double decay) {
    // The phase advance per sample in radians, about 0.25 for 440 Hz at 11025 samples a second.
    const double step = 2.0 * kPi * Frequency(midiNote) / kRate;
    const auto count = static_cast<std::size_t>(seconds * kRate);
    // Samples are added to what is already there, so notes may overlap. A note that would run past
    // the end of the mix is cut off there.
    for (std::size_t i = 0; i < count && start + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A decay of 0 means a held note; otherwise the level falls to about 37% after decay
        // seconds.
        const double fade = decay > 0.0 ? std::exp(-t / decay) : 1.0;
        mix[start + i] += static_cast<float>(level * fade * Envelope(t, seconds, attack, release) * Voice(step * i));
    }
}

rscpack::Pcm Render(const Tune& tune) {
    // Rounded down to whole samples, so all bars have equal length: 0.9 seconds give 9922 samples,
    // and four bars of 1 second give 44100.
    const auto barSamples = static_cast<std::size_t>(tune.barSeconds * kRate);
    std::vector<float> mix(barSamples * tune.degrees.size(), 0.0f);
    const double noteSeconds = static_cast<double>(tune.barSeconds) / tune.notesPerBar;
    for (std::size_t bar = 0; bar < tune.degrees.size(); ++bar) {
        const int degree = tune.degrees[bar];
        // A triad takes every other scale step. With root 55 in major, degree 0 gives 55, 59, 62
        // and degree 4 gives 62, 66, 69.
        const std::array<int, 3> chord = {ScaleNote(tune, degree), ScaleNote(tune, degree + 2),
                                          ScaleNote(tune, degree + 4)};
        const std::size_t barStart = bar * barSamples;
        // The chord's root an octave lower serves as the bass, with a quicker attack than the
        // pads.
        AddNote(mix, barStart, tune.barSeconds, chord[0] - 12, 0.35, 0.05, 0.3, 0.0);
        for (const int note : chord) {
            AddNote(mix, barStart, tune.barSeconds, note, 0.22, 0.25, 0.35, 0.0);
        }
        // Up the chord an octave higher and back down.
        constexpr std::array<int, 4> kPattern = {0, 1, 2, 1};
        for (int n = 0; n < tune.notesPerBar; ++n) {
            const int tone = kPattern[static_cast<std::size_t>(n) % kPattern.size()];
            // The top tone in the second half of each group of eight goes up one more octave. A
            // chord of 55, 59, 62 with 8 notes plays 67, 71, 74, 71, 67, 71, 86, 71. Bars of 6
            // notes never reach it, as their only top tone is at n = 2.
            const int note = chord[static_cast<std::size_t>(tone)] + 12 + (n % 8 >= 4 && tone == 2 ? 12 : 0);
            // Computed from n each time rather than summed up, so rounding does not build up along
            // the bar.
            const auto start = barStart + static_cast<std::size_t>(n * noteSeconds * kRate);
            AddNote(mix, start, noteSeconds, note, 0.3, 0.01, 0.05, noteSeconds * 0.4);
        }
    }
    const float loudest = std::max(
        1e-6f, *std::max_element(mix.begin(), mix.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    const float scale = kPeak * 32767.0f / std::fabs(loudest);
    rscpack::Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    pcm.samples.reserve(mix.size());
    for (const float value : mix) {
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(value * scale)));
    }
    return pcm;
}

// The arena string becomes both the folder in the archive name and the start of the file name.
struct ArenaTune {
    const char* arena;
    Tune tune;
};

// C4 = 60.
constexpr std::array<ArenaTune, 8> kArenas = {{
    {"druide", {55, kMajor, {0, 4, 5, 3}, 1.0f, 8}},
    {"magenoir", {50, kMinor, {0, 5, 2, 6}, 1.0f, 8}},
    {"mageblanc", {53, kLydian, {0, 1, 0, 4}, 1.0f, 6}},
    {"vaudou", {57, kPhrygian, {0, 1, 0, 6}, 0.9f, 8}},
    {"barde", {60, kMajor, {0, 5, 3, 4}, 0.9f, 8}},
    {"necro", {52, kHarmonicMinor, {0, 3, 4, 0}, 1.1f, 6}},
    {"menta", {59, kDorian, {0, 3, 0, 6}, 1.0f, 8}},
    {"elementaliste", {52, kMixolydian, {0, 6, 3, 0}, 0.9f, 8}},
}};

// Four bars of 1.5 seconds make 6 seconds, with arpeggio notes of 0.1875 seconds.
constexpr Tune kMenuTune = {50, kHarmonicMinor, {0, 3, 5, 4}, 1.5f, 8};

// Writes the lowest byte first whatever the host's order: 44100, or 0xAC44, becomes 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, const std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutU16(std::vector<std::uint8_t>& out, const std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Takes exactly four characters and leaves out the terminator, so the tag must not be shorter.
void PutTag(std::vector<std::uint8_t>& out, const char* const tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

// The menu music comes first, then the arenas in table order. Only the arena pieces get the
// looping kind.
std::vector<GameSound> GameSounds() {
    std::vector<GameSound> sounds;
    sounds.push_back({"Sons\\menu_amb_magenoir.wav", "menu_amb_magenoir.wav", "sound", Render(kMenuTune)});
    for (const ArenaTune& arena : kArenas) {
        // For "druide" the file is druide_amb.wav and the archive name
        // Arenes\druide\druide_amb.wav.
        const std::string file = std::string(arena.arena) + "_amb.wav";
        sounds.push_back({std::string("Arenes\\") + arena.arena + "\\" + file, file, "sound_loop", Render(arena.tune)});
    }
    return sounds;
}

std::vector<std::uint8_t> WavBytes(const rscpack::Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * sizeof(std::int16_t));
    const auto blockAlign = static_cast<std::uint16_t>(pcm.channels * sizeof(std::int16_t));
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the format chunk and
    // 8 of the data chunk's header make 36. With 44100 mono samples the data takes 88200 bytes and
    // this field holds 88236.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, static_cast<std::uint16_t>(pcm.channels));
    PutU32(out, pcm.rate);
    // Bytes per second: 11025 Hz in mono with 2-byte samples gives 22050.
    PutU32(out, pcm.rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    // Two bytes a sample keep the data size even, so no padding byte has to follow.
    for (const std::int16_t sample : pcm.samples) {
        PutU16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

} // namespace sndgen

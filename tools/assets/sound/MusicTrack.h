#pragma once
// The background music: a tiny sequencer (chords per bar, a bass line, drums on a 16-step grid, a
// lead melody grown from a seeded two-bar motif) and three songs built with it. Every song is
// rendered into a ring exactly as long as its bars, so the notes and the reverb still ringing at
// the end carry on at the start: played looped, the track has no seam.
//
// Sections (8 bars each): A (the motif), B (a second motif over other chords), A again, and a
// bridge with an arpeggio instead of the lead whose last bar has a drum fill leading back to A.

#include "tools/assets/sound/Clip.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sound {

enum class ELeadVoice { Pluck, Bell, Marimba };

struct SongDef {
    std::uint32_t seed = 1;
    int sampleRate = 44100;
    double bpm = 120.0;             // beats per minute, four beats a bar
    int tonic = 60;                 // MIDI note of the key's tonic
    std::vector<int> chordsA, chordsB, chordsBridge;  // chord root per bar as a scale degree 0..6 (8 each)
    std::string_view kick, snare, hat;                // 16 steps a bar: 'x' hit, 'a' accent, '.' nothing
    std::string_view bass;          // 16 steps: 'r' root, 'f' fifth, 'o' octave, '.' held or silent
    ELeadVoice lead = ELeadVoice::Pluck;
    double swing = 0.0;             // delay of every second 16th, as a fraction of a 16th
    double padLevel = 0.18, bassLevel = 0.45, leadLevel = 0.32, drumLevel = 0.55;
};

// The song as a looping stereo clip.
Clip RenderSong(const SongDef& song);

// The three tracks: a bright pop loop (C major, 120 BPM), a relaxed one (F major, 100 BPM, swung),
// and a bouncy one (G major, 125 BPM).
SongDef Bgm1Song();
SongDef Bgm2Song();
SongDef Bgm3Song();
Clip MakeBgm1();
Clip MakeBgm2();
Clip MakeBgm3();

}  // namespace sound

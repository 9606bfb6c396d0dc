#pragma once
// The note table of a tuning text (".tun"): 128 pitches in semitones, index = MIDI note, a value v
// sounding as equal-tempered note v. The sections "[Tuning]" and then "[Exact Tuning]" set notes with
// lines "note N=cents"; everything else in the text is passed over.
#include <array>

using TuningTable = std::array<float, 128>;

// Starts from the equal-tempered table; "[Exact Tuning]" overwrites what "[Tuning]" set. The text
// ends at its first NUL.
TuningTable& parseTuningText(TuningTable& table, const char* text);
// Applies the note lines that follow a section header, up to the end or a line starting with "[".
void parseTuningSection(TuningTable& table, const char* text);
// The entry limited to at most 150 semitones; no lower limit.
float clampedTuningValue(const TuningTable& table, int note);

/*
 * Answers whether a mode name, or a type together with its subtype, belongs to the vocabulary of a
 * product kind and format version. Both queries let select pick one of the tables and then look
 * for an exact match, so case, spaces and punctuation count. No table falls back on another: a
 * name valid in two versions stands in both. The tables are built during static initialization and
 * only read afterwards, so a static object in another source file must not query them from its
 * constructor, as they may not exist yet.
 */
#include "content/NKS_Vocabulary.h"

#include <set>
#include <utility>
#include <vector>

namespace
{
using Names = std::set<std::string>;
using TypePairs = std::set<std::pair<std::string, std::string>>;

// One type and its subtypes; an empty subtype is the type alone.
struct TypeLine
{
    std::string type;
    // The empty string has to be listed for the type to be accepted alone. In typesSynth10 "Brass"
    // goes without it, so "Brass" with "Tuba" is known there and "Brass" with an empty subtype is
    // not. A line with no subtypes at all would add nothing, not even the type.
    std::vector<std::string> subtypes;
};

// Flattens the lines into one pair per subtype, so that a query is a single set lookup. The "Bowed
// Strings" line of typesSynth10 has seven entries, the empty one included, and gives seven pairs.
// A pair listed twice collapses into one, and a type spread over several lines would simply gather
// the subtypes of all of them. The strings are copied, so the temporary lines can go once the set
// is built.
TypePairs pairsOf(const std::vector<TypeLine>& lines)
{
    TypePairs pairs;
    for (const TypeLine& line : lines)
        for (const std::string& subtype : line.subtypes)
            pairs.emplace(line.type, subtype);
    return pairs;
}

// A slash is part of a name and does not separate two: "Long/Evolving" is one mode, and neither
// "Long" nor "Evolving" is known in this version.
const Names modesSynth10 = {
    "Additive",        "Arpeggiated",    "Chord",        "Dry",           "FM",
    "Glide/Pitch Mod", "Granular",       "Long Release", "Long/Evolving", "Monophonic",
    "Percussive",      "Physical Model", "Processed",    "Sample-based",  "Sequence/Loop",
    "Slow Attack",     "Surround",       "Synthetic",    "Tempo-synced"};

// Has no name in common with the synthesizer modes of either version, so the kind decides the
// answer: "Bass" is a mode of an effect and unknown as a mode of a synthesizer.
const Names modesFX10 = {"Bass", "Drums",  "Guitar",     "Keys",    "Mastering", "Mixbus", "Piano",
                         "Pads", "Plucks", "Special FX", "Strings", "Synth",     "Vocal"};

// Not a superset of modesSynth10: "Long/Evolving", "Sequence/Loop" and "Slow Attack" are absent
// here, so a synthesizer preset using one of them is known under version 0 and unknown under
// version 1. The other 16 names of the older list are repeated.
const Names modesSynth15 = {"Acoustic",    "Airy",       "Additive",        "Analog",
                            "Arpeggiated", "Bright",     "Chord",           "Clean",
                            "Dark",        "Deep",       "Digital",         "Dirty",
                            "Distorted",   "Dry",        "Electric",        "Evolving",
                            "Filtered",    "FM",         "Glide/Pitch Mod", "Granular",
                            "Huge",        "Human",      "Layered",         "Lead",
                            "Lick",        "Lo-Fi",      "Long Release",    "Melodic",
                            "Metallic",    "Monophonic", "Percussive",      "Physical Model",
                            "Processed",   "Riser",      "Sample-based",    "Stabs & Hits",
                            "Sub",         "Surround",   "Synthetic",       "Tempo-synced",
                            "Top",         "Vinyl",      "Vocoded",         "Wet"};

// The same 13 names as modesFX10, held in a set of their own. A name added to one does not reach
// the other, so a change meant for both versions has to be made twice.
const Names modesFX15 = {"Bass", "Drums",  "Guitar",     "Keys",    "Mastering", "Mixbus", "Piano",
                         "Pads", "Plucks", "Special FX", "Strings", "Synth",     "Vocal"};

// Many subtypes repeat their type, as in "Slapped Bass", and must be given in that full form.
// Spellings are matched as they stand: "koto" is lowercase here and "Koto" in typesSynth15.
// Altering an entry makes presets that carry the former spelling unknown.
const TypePairs typesSynth10 = pairsOf({
    {"Bass",
     {"", "Analog Bass", "Bass Line", "Digital Bass", "Distorted Bass", "Fingered Bass", "Fretless Bass",
      "Picked Bass", "Slapped Bass", "Sub Bass", "Upright Bass"}},
    {"Bowed Strings", {"", "Cello", "Double Bass", "String Ensemble", "Synth Strings", "Viola", "Violin"}},
    {"Brass", {"Brass Ensemble", "French Horn", "Synthetic Brass", "Trombone", "Trumpet", "Tuba"}},
    {"Drums",
     {"", "Acoustic Drum Kit", "Analog Drum Kit", "Closed Hihat", "Cymbal", "Digital Drum Kit",
      "Drum Pattern", "Kick Drum", "Open Hihat", "Ride", "Sliced Drum Loop", "Snare Drum", "Tom",
      "Urban Drum Kit", "Vinyl Drum Kit"}},
    {"Flute", {"", "Airy Flute", "Concert Flute", "Didgeridoo", "Pan Pipe", "Synthetic Flute", "Whistle"}},
    {"Guitar",
     {"", "Classical Guitar", "Clean E-Guitar", "Digital Guitar", "Distorted E-Guitar", "Jazz Guitar"}},
    {"Mallet Instruments",
     {"", "Bell", "Celesta", "Chime", "Glockenspiel", "Gong", "Marimba", "Other Mallet", "Vibraphone",
      "Xylophone"}},
    {"Multitrack",
     {"", "Ambient/Electronica", "Avantgarde", "Dance/Trance", "Drum&Bass/Breaks", "Ethnic/World",
      "Film Music", "Folk/Country", "Funk/Soul", "HipHop/Downbeat", "House", "Industrial", "Jazz",
      "Latin/Afro-Cuban", "Orchestral/Classical", "Pop", "Reggae/Dub", "Rock", "Techno/Electro"}},
    {"Organ",
     {"", "Accordion", "Digital Organ", "Electric Organ", "Other Organ", "Pipe Organ", "Reed Organ"}},
    {"Percussion",
     {"", "Acoustic Perc Kit", "Bong", "Clap", "Conga", "Cowbell", "Other Percussion", "Percussion Loop",
      "Shaker", "Small Metal", "Synthetic Perc Kit", "Timpani", "Wooden"}},
    {"Piano/Keys",
     {"", "Clavinet", "Digital Piano", "Electric Piano", "Grand Piano", "Harpsichord", "Other Piano/Keys",
      "Upright Piano"}},
    {"Plucked Strings", {"", "Banjo", "Harp", "koto", "Mandolin", "Other Plucked Strings", "Sitar"}},
    {"Reed Instruments",
     {"", "Bag Pipe", "Bassoon", "Clarinet", "Harmonica", "Melodica", "Oboe", "Saxophone", "Synthetic Reed",
      "WindEnsemble"}},
    {"Sound Effects",
     {"", "Big & Bad", "Machines", "Metal", "Nature", "Noise", "Orchestra", "Other FX", "Shots", "Vinyl",
      "Water"}},
    {"Soundscapes",
     {"", "Ambivalent", "Destructive", "Gloomy", "Heavenly", "Hypnotizing", "Insanity", "Peaceful",
      "Wind & Noise"}},
    {"Synth Lead",
     {"", "Classic Mono Lead", "Classic Poly Lead", "Dirty Lead", "Huge Lead", "Other Lead", "Soft Lead",
      "Sync Lead", "Vox Lead"}},
    {"Synth Misc",
     {"", "Classic Synth", "FX Synth", "Melodic Sequences", "Other Sequences", "Sweeps & Swells",
      "Stabs & Hits", "Percussive Synth"}},
    {"Synth Pad",
     {"", "Airy Pad", "Basic Pad", "Bright Pad", "Chime Pad", "Chord Pad", "Deep Pad", "Dirty Pad",
      "Evolving Pad", "Layered Pad", "Other Pad"}},
    {"Vocal", {"", "Female Choir", "Male Choir", "Mixed Choir", "Solo Voice", "Synth Choir", "Vocoded"}},
});

// Subtypes recur under different types, which is why pairs are stored and not two separate lists:
// "Doubler" stands under both "Modulation" and "Pitch", and "Tape" under "Character" and "Delay".
// "Specialized Resample" is a type of its own here and is known with the subtype "Resample" alone,
// not with an empty one.
const TypePairs typesFX10 = pairsOf({
    {"Amps & Cabinets", {"", "Bass", "Clean", "Crunch", "High Gain", "Multi FX"}},
    {"Audio Repair", {"", "Clicks & Pops", "Noise Reduction", "Post-Production", "Removal", "Restoration"}},
    {"Character", {"", "Enhancer", "Exciter", "Sub-Bass", "Tape", "Vinyl"}},
    {"Delay", {"", "Analog", "Creative", "Digital", "Modulated", "Multi-Tap", "Tape"}},
    {"Distortion",
     {"", "Bitcrusher", "Distortion", "Feedback", "Fuzz", "Multiband", "Overdrive", "Tube", "Saturation",
      "Speaker", "Waveshaper"}},
    {"Dynamics",
     {"", "Compressor", "De-Esser", "Expander", "Gate", "Levelling", "Limiter", "Multiband",
      "Transient Shaper"}},
    {"EQ", {"", "Classic", "Dynamic", "Graphic", "Linear Phase", "Modern", "Tilt"}},
    {"Filter",
     {"", "Modulated", "Bandpass", "Comb", "Envelope", "Filterbank", "Formant", "High-Pass", "Low-Pass",
      "Multimode", "Notch", "Wah-Wah"}},
    {"Mix Chain", {"", "Channel Strip", "Mastering", "Mixing"}},
    {"Modulation",
     {"", "AM", "Chorus", "Doubler", "Flanger", "FM", "Frequency Shift", "Panner", "Phaser", "Ring Mod",
      "Rotator", "Tremolo"}},
    {"Multi FX",
     {"", "Clean", "Colored", "Complex", "Creative", "Dissonant", "Distorted", "Evolving", "Mash-Up",
      "Mixing", "Modulated", "Pitched", "Plucks", "Re-Sample", "Rhythmic", "Spacious", "Special FX"}},
    {"Pitch",
     {"", "Doubler", "Granular", "Harmonizer", "Micro Shift", "Pitch Correction", "Pitch Shift", "Resonator",
      "Vocoder"}},
    {"Reverb",
     {"", "Ambience", "Chamber", "Creative", "Gated", "Hall", "Plates", "Post-Production", "Room", "Spring",
      "Studio"}},
    {"Specialized", {"", "Spectral", "Timestretch"}},
    {"Specialized Resample", {"Resample"}},
    {"Surround", {""}},
    {"Utilities",
     {"", "Analysis & Metering", "Gain", "Imaging", "Modulator", "Phase Correction", "Signal Generator",
      "Tuner"}},
});

// Keeps the type names of typesSynth10 except "Piano/Keys", which is "Piano / Keys" here, but
// words many subtypes differently. "Bass" with "Slapped Bass" is known in version 0 alone, "Bass"
// with "Slapped" in version 1 alone. Some subtypes also changed their type: "Celesta" is under
// "Mallet Instruments" there and under "Piano / Keys" here. A pair therefore cannot be carried
// from one version to the other without a translation.
const TypePairs typesSynth15 = pairsOf({
    {"Bass", {"", "Line", "Fingered", "Fretless", "Picked", "Slapped", "Synth", "Upright"}},
    {"Bowed Strings", {"", "Cello", "Double Bass", "Ensemble", "Synth", "Viola", "Violin"}},
    {"Brass", {"", "Ensemble", "Flugelhorn", "French Horn", "Synth", "Trombone", "Trumpet", "Tuba"}},
    {"Drums",
     {"",
      "Acoustic Kit",
      "Analog Kit",
      "Digital Kit",
      "Hip Hop / Trap Kit",
      "Vinyl Kit",
      "Clap",
      "Cymbal",
      "Hi-Hat",
      "Hi-Hat Pedal",
      "Hi-Hat Closed",
      "Hi-Hat Open",
      "Ride Cymbal",
      "Ride Bell",
      "Splash Cymbal",
      "China Cymbal",
      "Clash Cymbal",
      "Crash Cymbal",
      "Finger Cymbal",
      "Sizzle Cymbal",
      "Drum Pattern",
      "Kick",
      "Sliced Drum Loop",
      "Snare",
      "Snare Roll",
      "Snare Brush",
      "Snare Rimshot",
      "Snare Side Stick",
      "Tom",
      "Shaker"}},
    {"Flute",
     {"", "Concert", "Didgeridoo", "Ocarina", "Pan Pipe", "Piccolo", "Recorder", "Shakuhachi", "Synth",
      "Whistle"}},
    {"Guitar",
     {"", "Acoustic", "Classical", "Electric", "Dobro", "Jazz", "Lap", "Lute", "Pedal Steel", "Slide"}},
    {"Mallet Instruments",
     {"", "Bell", "Chime", "Glockenspiel", "Gong", "Marimba", "Other", "Vibraphone", "Xylophone"}},
    {"Multitrack",
     {"", "Ambient / Electronica", "Avantgarde", "Dance / Trance", "Drum & Bass / Breaks", "Ethnic / World",
      "Film Music", "Folk / Country", "Funk / Soul", "HipHop / Downbeat", "House", "Industrial", "Jazz",
      "Latin / Afro-Cuban", "Orchestral / Classical", "Pop", "Reggae / Dub", "Rock", "Techno / Electro"}},
    {"Organ", {"", "Accordion", "Electric", "Other", "Pipe", "Reed", "Synth"}},
    {"Percussion",
     {"",
      "Acoustic Perc Kit",
      "Agogo",
      "Bell",
      "Block",
      "Bongo",
      "Cajon",
      "Castanets",
      "Clave",
      "Click",
      "Conga",
      "Cowbell",
      "Darabuka",
      "Djembe",
      "Gong",
      "Guiro",
      "Hand Drum",
      "Metal Drum",
      "Other",
      "Shaker",
      "Small Metal",
      "Snap",
      "Steel Drum",
      "Synth Perc Kit",
      "Tabla",
      "Taiko",
      "Talking Drum",
      "Tambourine",
      "Timpani",
      "Triangle",
      "Udu",
      "Wood"}},
    {"Piano / Keys",
     {"", "Clavinet", "Celesta", "Toy Piano", "Digital Piano", "Electric Piano", "Grand Piano", "Harpsichord",
      "Other Piano / Keys", "Upright Piano"}},
    {"Plucked Strings", {"", "Banjo", "Harp", "Koto", "Mandolin", "Other", "Oud", "Sitar", "Ukulele"}},
    {"Reed Instruments",
     {"", "Bagpipes", "Bassoon", "Clarinet", "Harmonica", "Melodica", "Oboe", "Saxophone", "Synth",
      "Wind Ensemble"}},
    {"Sound Effects",
     {"", "Big & Bad", "Distortion", "Field Recording", "Foley", "Machines", "Metal", "Nature", "Noise",
      "Orchestra", "Other FX", "Shots", "Synth", "Vinyl", "Water"}},
    {"Soundscapes",
     {"", "Ambivalent", "Destructive", "Gloomy", "Heavenly", "Hypnotizing", "Insanity", "Peaceful",
      "Wind & Noise"}},
    {"Synth Lead", {"", "Classic Mono", "Classic Poly", "Other", "Soft", "Sync", "Vox"}},
    {"Synth Misc",
     {"", "Classic", "FX", "Melodic Sequences", "Other Sequences", "Percussive", "Sweeps & Swells"}},
    {"Synth Pad", {"", "Basic", "Chime", "Other"}},
    {"Vocal",
     {"", "Computer", "Creature", "Female Choir", "Female Solo", "Male Choir", "Male Solo", "Mixed Choir",
      "Phoneme", "Solo Voice", "Synth Choir"}},
});

// Differs from typesFX10 in three places: "Resample" is a subtype of "Specialized" and no longer
// has its own type, the "Reverb" subtype is "Plate" where the older table has "Plates", and
// "Utilities" has no "Tuner".
const TypePairs typesFX15 = pairsOf({
    {"Amps & Cabinets", {"", "Bass", "Clean", "Crunch", "High Gain", "Multi FX"}},
    {"Audio Repair", {"", "Clicks & Pops", "Noise Reduction", "Post-Production", "Removal", "Restoration"}},
    {"Character", {"", "Enhancer", "Exciter", "Sub-Bass", "Tape", "Vinyl"}},
    {"Delay", {"", "Analog", "Creative", "Digital", "Modulated", "Multi-Tap", "Tape"}},
    {"Distortion",
     {"", "Bitcrusher", "Distortion", "Feedback", "Fuzz", "Multiband", "Overdrive", "Tube", "Saturation",
      "Speaker", "Waveshaper"}},
    {"Dynamics",
     {"", "Compressor", "De-Esser", "Expander", "Gate", "Levelling", "Limiter", "Multiband",
      "Transient Shaper"}},
    {"EQ", {"", "Classic", "Dynamic", "Graphic", "Linear Phase", "Modern", "Tilt"}},
    {"Filter",
     {"", "Modulated", "Bandpass", "Comb", "Envelope", "Filterbank", "Formant", "High-Pass", "Low-Pass",
      "Multimode", "Notch", "Wah-Wah"}},
    {"Mix Chain", {"", "Channel Strip", "Mastering", "Mixing"}},
    {"Modulation",
     {"", "AM", "Chorus", "Doubler", "Flanger", "FM", "Frequency Shift", "Panner", "Phaser", "Ring Mod",
      "Rotator", "Tremolo"}},
    {"Multi FX",
     {"", "Clean", "Colored", "Complex", "Creative", "Dissonant", "Distorted", "Evolving", "Mash-Up",
      "Mixing", "Modulated", "Pitched", "Plucks", "Re-Sample", "Rhythmic", "Spacious", "Special FX"}},
    {"Pitch",
     {"", "Doubler", "Granular", "Harmonizer", "Micro Shift", "Pitch Correction", "Pitch Shift", "Resonator",
      "Vocoder"}},
    {"Reverb",
     {"", "Ambience", "Chamber", "Creative", "Gated", "Hall", "Plate", "Post-Production", "Room", "Spring",
      "Studio"}},
    {"Specialized", {"", "Resample", "Spectral", "Timestretch"}},
    {"Surround", {""}},
    {"Utilities",
     {"", "Analysis & Metering", "Gain", "Imaging", "Modulator", "Phase Correction", "Signal Generator"}},
});

// Kind 0 is a synthesizer, any other an effect; versions 0 (NKS 1.0) and 1 (NKS 1.5) have lists.
template <typename List>
const List* select(int32_t kind, int32_t version, const List& synth10, const List& fx10, const List& synth15,
                   const List& fx15)
{
    // Any nonzero kind counts as an effect, so kinds 1 and -1 give the same list. The four lists
    // share one type, and the compiler cannot notice two of them swapped in a call; their order
    // has to be kept by hand. The result points at the caller's argument, so the lists must
    // outlive it, as the tables of this file do; a temporary would leave it dangling.
    if (version == 0) return kind == 0 ? &synth10 : &fx10;
    if (version == 1) return kind == 0 ? &synth15 : &fx15;
    // Null stands for a version without lists, whatever the kind; both queries turn it into
    // "unknown". Supporting a further version takes two more parameters, a branch above and the
    // new tables in both calls.
    return nullptr;
}
} // namespace

// For kind 0, "Evolving" is unknown in version 0 and known in version 1. An empty name is unknown
// everywhere, since no mode table holds one.
bool isKnownNKSMode(const std::string& name, int32_t kind, int32_t version)
{
    const Names* names = select(kind, version, modesSynth10, modesFX10, modesSynth15, modesFX15);
    // The null test must come first, as an unlisted version leaves no set to search.
    return names && names->count(name) > 0;
}

// Type and subtype have to match as a pair: for an effect, "Delay" with "Vinyl" is unknown
// although "Character" has a "Vinyl". A type without a subtype is asked for with an empty subtype;
// "Surround" as an effect type is known in that form alone.
bool isKnownNKSTypePair(const std::string& type, const std::string& subtype, int32_t kind, int32_t version)
{
    const TypePairs* pairs = select(kind, version, typesSynth10, typesFX10, typesSynth15, typesFX15);
    // The braces build a temporary pair for the lookup, which copies both strings on each call.
    return pairs && pairs->count({type, subtype}) > 0;
}

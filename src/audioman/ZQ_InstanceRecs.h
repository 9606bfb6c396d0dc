#pragma once
// The process-wide table of 32 records, one per plug-in identifier in use, shared by every instance
// of that identifier: instance count, published-parameter table, MIDI programs, audio preferences.
// Touched only from the host's main thread.
#include "audioman/ProcessDescription.h"
#include "audioman/ZQ_MidiProgram.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <vector>

class CustomParamTable;
class ZQ_PreferencesAudio;

struct ZQ_InstanceRec
{
    int32_t pluginID = 0; // 0: free
    int32_t instanceCount = 0;
    CustomParamTable* customParams = nullptr;
    // The entries of the "MIDI Programs" folder, in listing order.
    std::vector<boost::filesystem::path> bankFolders;
    std::vector<ZQ_MidiProgram>* programs = nullptr;
    ZQ_PreferencesAudio* preferences = nullptr;

    // Frees the MIDI programs and the bank folder list when the identifier's last instance closes. The
    // preference set and the published-parameter table stay: they hold what the user changed (MIDI
    // assignments, audio preferences) that no file may hold yet, and the next instance takes them on.
    void releaseContents();
    // At library unload: frees everything, the preference set and the published-parameter table too.
    void releaseAll();
    ~ZQ_InstanceRec() { releaseAll(); }
};

namespace ZQ_InstanceRecs
{
constexpr int numRecords = 32;

// Counts one more instance of `pluginID`, claiming a free record on first use; null when all 32
// records belong to other identifiers.
ZQ_InstanceRec* registerInstance(int32_t pluginID);
// Counts one instance less; the last one releases the record's contents.
void unregisterInstance(int32_t pluginID);
// Releases every record whose identifier has no instance left, and every preference set no record
// holds, as library unload does. For tests that start each case from a freshly loaded library.
void releaseUnused();
ZQ_InstanceRec* find(int32_t pluginID);
ZQ_InstanceRec& record(int index);

constexpr int numPreferenceSets = 32;
// The one audio preference set of a product name, created when missing; null when all 32 are taken.
ZQ_PreferencesAudio* findOrCreatePreferences(const ProcessDescription& info, bool pluginDefined);
} // namespace ZQ_InstanceRecs

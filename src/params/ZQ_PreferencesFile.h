#pragma once
// The preferences file "com.<maker>.<product>.Preferences.txt" (older name "...UIprefs.txt") in the
// product's support folder: V_PROPERTY lines, read into a preference store and written from the
// editor's records. One process-wide, non-recursive lock serialises every load and write; while a
// load runs, the loading flag keeps stores from writing the file they are being filled from.
#include "foundation/ZQ_FindDirectory.h"

#include <cstdint>

class ZQ_IPreferencesStorage;
struct PrefRec;

namespace ZQ_PreferencesFile
{
constexpr int32_t maxLineChars = 255;
constexpr int32_t authorCapacity = 128;

// Set while a load runs; read without the lock.
bool isLoading();
} // namespace ZQ_PreferencesFile

// Reads the current file name, else the older one.
void loadPreferencesFile(const ZQ_ProductNames& info, ZQ_IPreferencesStorage* store);
// True when the file was read, whatever its lines held. The caller holds the file lock.
bool readPreferencesFile(const char* fileName, const ZQ_ProductNames& info, ZQ_IPreferencesStorage* store);
// Hands every V_PROPERTY line of a NUL-terminated text to the store.
void setPreferencesFromText(const char* text, ZQ_IPreferencesStorage* store);
// "section:key:value" (a colon behind a backslash does not split) to the store; false otherwise.
bool splitPreferenceValue(int32_t id, const char* value, ZQ_IPreferencesStorage* store);
// The Author line, then one line per record from the first, following `next`.
void writePreferencesFile(const char* fileName, const PrefRec* first, const ZQ_ProductNames& info,
                          const char* author);

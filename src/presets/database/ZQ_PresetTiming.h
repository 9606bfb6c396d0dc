#pragma once
// The process-wide time origin of the preset database's timing lines "%.2f:%s in %.4f sec.": taken
// when a database is set up or a scan starts.
namespace ZQ_Presets
{
void setTimeOrigin();
double secondsSinceTimeOrigin();
// Writes the timing line of a step that took the given seconds.
void logTiming(const char* label, double seconds);

// Seconds on the steady clock, for step durations.
double steadySeconds();
} // namespace ZQ_Presets

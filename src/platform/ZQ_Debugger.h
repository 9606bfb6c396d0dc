#pragma once
// Debugger output and thread names: what a debugger shows of the process.

namespace ZQ_Platform
{
// Hands a piece of text to the debugger output: standard error on Linux, unbuffered.
void debugOutput(const char* text);

// Names the calling thread (at most 15 characters are kept by the kernel).
void setCurrentThreadName(const char* name);
} // namespace ZQ_Platform

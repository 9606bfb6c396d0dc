#pragma once
// Debugger output, breaks and thread names: what a debugger shows of the process.

namespace ZQ_Platform
{
// Hands a piece of text to the debugger output: standard error on Linux, unbuffered, but only while a
// debugger is attached or the environment sets ZOF2_DEBUG_LOG; otherwise the text goes nowhere.
void debugOutput(const char* text);
// True while debugOutput writes anything.
bool debugOutputActive();

// True while a tracer (debugger) is attached to the process.
bool debuggerAttached();

// Stops in the attached debugger (SIGTRAP). Only call it when debuggerAttached(): without a tracer the
// signal would end the process.
void breakIntoDebugger();

// Names the calling thread (at most 15 characters are kept by the kernel).
void setCurrentThreadName(const char* name);
} // namespace ZQ_Platform

#pragma once
// Every capacity of the script machine in one place. Scripts arrive in presets and host projects
// that anyone can hand out, so each limit is also what keeps a hostile script from hurting the host.
#include <cstddef>

namespace ZQ_ScriptLimits
{
constexpr int kCodeCapacity = 32768;   // code records of one load
constexpr int kMaxCodeRecords = 32700; // what the compiler may fill
constexpr int kRegisters = 128;        // usable registers of each kind in one statement
constexpr int kRegisterFile = 256;     // register numbers are bytes, so any byte stays inside the file
constexpr int kPreCodeEntries = 128;   // operands and operators of one statement
constexpr int kFloatVariables = 256;
constexpr int kIntVariables = 256;
constexpr int kFloatArrays = 16;
constexpr int kIntArrays = 16;
constexpr int kMaxNameLength = 31; // variables and functions
constexpr int kMaxScanName = 127;  // what the scanner collects of one name
constexpr int kMaxChains = 100000; // instruction chains of one section run
constexpr int kMaxForStep = 64;    // characters of a for loop's step
constexpr int kMaxParameters = 15; // of a script function
constexpr int kObjectParts = 8;    // of a dotted object name
constexpr int kObjectPartLength = 31;
constexpr int kMethodArguments = 8; // argument slots of a module method
constexpr int kFamilyMembers = 256; // numbered parameters searched in one family
constexpr int kModuleFamily = 8;    // numbered modules searched in one family

// Bounds the language leaves open; past them the section stops with an error line.
constexpr int kMaxCallDepth = 200;                 // nested script function calls
constexpr int kMaxArrayLength = 1 << 20;           // elements of one array
constexpr std::size_t kMaxScriptBytes = 32u << 20; // the machine, arrays, accessors and symbols of one load
constexpr std::size_t kAccessorBytes = 256; // counted for each accessor: at least the largest one's size
constexpr int kMaxCompileNesting = 200;     // nested statements, parentheses and lists
constexpr long kMaxChainRecords =
    1L << 22; // records of one chain, a guard against code that never ends a chain
} // namespace ZQ_ScriptLimits

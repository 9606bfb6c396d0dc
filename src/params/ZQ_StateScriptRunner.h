#pragma once
// Runs the "<? ... ?>" sections of a state text. The state reader creates one per read at the first
// section through the parameter manager's factory; without a factory the sections are skipped.
#include <cstdint>
#include <string_view>

class ZQ_StateScriptRunner
{
  public:
    virtual ~ZQ_StateScriptRunner() = default;
    // Compiles and runs the section that starts right behind "<?"; returns the characters consumed,
    // its closing "?>" included.
    virtual int32_t compileAndRun(std::string_view section, int32_t line) = 0;
    // The line the last section ended on.
    virtual int32_t getLine() const = 0;
    // Logs the variables the sections left ("%s = %.2f").
    virtual void printVariables() = 0;
};

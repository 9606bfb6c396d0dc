#pragma once
// A machine for one state load against the stand-in parameter manager.
#include "FakeScriptHost.h"
#include "script/ParamKeyWords.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_ObjectNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// One state load: a keyword manager and its machine, with the log of each section.
class ScriptFixture : public testing::Test
{
  protected:
    ScriptFixture() : keywords(host), machine(std::make_unique<ZQ_MachineCompiler>(keywords)) {}

    // Runs one section (the text behind "<?") and returns what it logged.
    std::string run(const std::string& section, int line = 1)
    {
        testing::internal::CaptureStderr();
        consumed = machine->compileAndRun(section, line);
        return testing::internal::GetCapturedStderr();
    }

    std::string printVariables()
    {
        testing::internal::CaptureStderr();
        machine->printVariables();
        return testing::internal::GetCapturedStderr();
    }

    float floatVar(const char* name)
    {
        ZQ_MachineVariable* v = machine->findVariable(name);
        EXPECT_TRUE(v) << name;
        return v ? machine->floatValue(v->slot) : -12345.0f;
    }

    int intVar(const char* name)
    {
        ZQ_MachineVariable* v = machine->findVariable(name);
        EXPECT_TRUE(v) << name;
        return v ? machine->intValue(v->slot) : -12345;
    }

    static bool contains(const std::string& log, const std::string& text)
    {
        return log.find(text) != std::string::npos;
    }

    FakeHost host;
    ParamKeyWords keywords;
    std::unique_ptr<ZQ_MachineCompiler> machine;
    int consumed = 0;
};

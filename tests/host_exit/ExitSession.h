#pragma once
// One plug-in instance as a host holds it, in one format, with its editor open or not. The exit host
// keeps its session in a static object: ending with exit() then tears the instance down after the
// plug-in library's own static objects are gone, as hosts that end through exit() do.
#include <memory>
#include <string>

class ExitSession
{
  public:
    virtual ~ExitSession() = default;
    // Loads the plug-in, makes an instance, runs a block of audio and, with `editor`, opens the editor
    // in a window of the host's own and lets it run a moment. False (and a line on standard error)
    // when a step fails.
    virtual bool open(const std::string& path, bool editor) = 0;

    // "clap", "vst3" or "vst2"; null for any other name.
    static std::unique_ptr<ExitSession> make(const std::string& format);

    // The exit status of a run without a display: the test is skipped, not failed.
    static constexpr int noDisplayStatus = 77;

  protected:
    // Says so on standard error; false.
    static bool fail(const char* why);
    // Ends the run with noDisplayStatus.
    [[noreturn]] static void noDisplay();
};

#pragma once
// A VST 2.4 host's hold on one instance: the library and the effect, resumed, with or without its
// editor.
#include "ExitHostWindow.h"
#include "ExitSession.h"
#include "Vst2Effect.h"
#include "Vst2Library.h"

#include <memory>

class Vst2ExitSession : public ExitSession
{
  public:
    ~Vst2ExitSession() override;
    bool open(const std::string& path, bool editor) override;

  private:
    void process();

    std::unique_ptr<Vst2Library> library;
    std::unique_ptr<Vst2Effect> effect;
    bool resumed = false;
    bool editorOpen = false;
    ExitHostWindow window;
};

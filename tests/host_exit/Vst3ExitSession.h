#pragma once
// A VST 3 host's hold on one instance: the module, the component with its controller and, with the
// editor, the view in a frame that offers the run loop.
#include "ExitHostWindow.h"
#include "ExitSession.h"
#include "Vst3HostObjects.h"
#include "Vst3Module.h"
#include "formats/vst3/abi/Vst3Controller.h"

#include <memory>

class Vst3ExitSession : public ExitSession
{
  public:
    Vst3ExitSession() : application("exit host") {}
    ~Vst3ExitSession() override;
    bool open(const std::string& path, bool editor) override;

  private:
    void process();

    std::unique_ptr<Vst3Module> module;
    vst3host::Application application;
    vst3host::ComponentHandler handler;
    vst3host::PlugFrame frame;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IPlugView* view = nullptr;
    bool active = false;
    ExitHostWindow window;
};

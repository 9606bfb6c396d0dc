#pragma once
// A CLAP host's hold on one instance: the bundle, its entry and the plug-in, with a host record that
// offers no extensions.
#include "ExitHostWindow.h"
#include "ExitSession.h"
#include "formats/clap/abi/ClapExtensions.h"

class ClapExitSession : public ExitSession
{
  public:
    ClapExitSession();
    ~ClapExitSession() override;
    bool open(const std::string& path, bool editor) override;

  private:
    void process();

    clap_host host{};
    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin* plugin = nullptr;
    bool active = false;
    const clap_plugin_gui* gui = nullptr;
    ExitHostWindow window;
};

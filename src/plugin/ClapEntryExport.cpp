// The CLAP entry a host looks up by name in the .clap file: a data symbol, not a function.
#include "formats/clap/ZQ_CLAP_Entry.h"

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry clap_entry = {
    clapVersionOfThisLayer, ZQ_CLAP_Entry::init, ZQ_CLAP_Entry::deinit, ZQ_CLAP_Entry::getFactory};

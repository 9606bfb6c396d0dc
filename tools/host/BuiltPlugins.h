#pragma once
// The plug-in files of the build that made zof2-host, loaded when no --plugin is given. The paths are
// compiled into BuiltPlugins.cpp only, so that the host's other objects are the same in every checkout
// and the compiler cache shares them.
const char* builtClapBundle();
const char* builtVst3Bundle();
const char* builtVst2Plugin();

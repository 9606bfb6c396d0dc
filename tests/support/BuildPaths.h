#pragma once
// The checkout's and the build's files the tests read and run. The paths are compiled into one source
// (zq_use_build_paths), so that the objects of every other source are the same in every checkout and
// the compiler cache shares them.

// The checkout: its tests/data folder, the product's data folder (data/ZOF2.data) and the factory
// preset tool's bank texts.
const char* zqTestDataDir();
#define ZQ_TEST_DATA_DIR zqTestDataDir()
const char* zqSourceDataDir();
const char* zqFactoryBanksDir();

// The data files folder ("Data") of the data folder the build makes beside the plug-in: the editor's
// "Scripts", "Images" and "Fonts" (which holds "Vera.ttf").
const char* zqBuildDataDir();
// The plug-in as linked, its bundles, zof2-host, and the database tests' second process (empty where
// the database tests are not built).
const char* zqBuiltPluginLibrary();
const char* zqBuiltClapBundle();
const char* zqBuiltVst3Bundle();
const char* zqBuiltVst2Plugin();
const char* zqBuiltHost();
const char* zqBuiltDatabasePeer();

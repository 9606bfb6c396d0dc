#pragma once
// The source tree's tests/data folder. The path is compiled into one file only, so that the objects
// of every other test source are the same in every checkout and the compiler cache can share them.
const char* zqTestDataDir();
#define ZQ_TEST_DATA_DIR zqTestDataDir()
// The data files folder ("Data") of the data folder the build makes beside the plug-in: the editor's
// "Scripts", "Images" and "Fonts" (which holds "Vera.ttf").
const char* zqBuildDataDir();

#include "ProductEditor.h"

// Only this source holds the checkout's path (see CMakeLists.txt).
std::filesystem::path ProductEditor::sourceDataFolder()
{
    return ZOF2_SOURCE_DATA_PATH;
}

#pragma once
// One TrueType font file of the editor's fonts folder. The drawing context fills the narrow copy of the
// path the first time the font is set on it, for its font renderer.
#include "gui/base/ZQ_GuiObject.h"

#include <filesystem>
#include <string>

class ZQ_Font : public ZQ_GuiObject
{
  public:
    static constexpr uint32_t fontFlags = 0x100400;
    static constexpr size_t narrowPathSize = 512;

    // Named by the file name without its extension, cut to 31 bytes at a character boundary.
    explicit ZQ_Font(const std::filesystem::path& file);

    const std::wstring& getPath() const { return path; }
    char* getNarrowPath() { return narrowPath; }
    // The next font of the list.
    ZQ_Font* getNextFont() const { return dynamic_cast<ZQ_Font*>(getNext()); }

  private:
    std::wstring path;
    char narrowPath[narrowPathSize] = {};
};

#pragma once
// The editor's graphics and colours: the chains they are kept in, in the order added, the graphic path
// looked in first, and the graphic the inspector copied last.
#include <cstdint>

class ZQ_Colour;
class ZQ_Graphic;

class ZQ_GraphicRegistry
{
  public:
    ZQ_GraphicRegistry() = default;
    ~ZQ_GraphicRegistry() { deleteAll(); }
    ZQ_GraphicRegistry(const ZQ_GraphicRegistry&) = delete;
    ZQ_GraphicRegistry& operator=(const ZQ_GraphicRegistry&) = delete;

    // Takes the graphic, last in its chain.
    void addGraphic(ZQ_Graphic* graphic);
    // Takes the colour, last in its chain.
    void addColour(ZQ_Colour* colour);
    ZQ_Graphic* findGraphic(const char* name, int32_t pathIndex) const;
    // Null name: the first colour.
    ZQ_Colour* findColour(const char* name) const;
    ZQ_Graphic* getFirstGraphic() const { return firstGraphic; }
    ZQ_Colour* getFirstColour() const { return firstColour; }
    // The graphics go, then the colours.
    void deleteAll();

    int32_t getCurrentPath() const { return currentPath; }
    void setCurrentPath(int32_t index) { currentPath = index; }
    ZQ_Graphic* getCopiedGraphic() const { return copiedGraphic; }
    void setCopiedGraphic(ZQ_Graphic* graphic) { copiedGraphic = graphic; }

  private:
    ZQ_Graphic* firstGraphic = nullptr;
    ZQ_Graphic* lastGraphic = nullptr;
    ZQ_Colour* firstColour = nullptr;
    int32_t currentPath = 0;
    ZQ_Graphic* copiedGraphic = nullptr;
};

#pragma once
// What a GUI object of a lower target (graphics, colours, contexts) may ask of the view manager that
// owns it. ZQ_ViewMan implements it, so the graphics target needs no link to the GUI core.
#include <cstdint>

class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_ObjectHost;

class ZQ_GuiOwner
{
  public:
    virtual ~ZQ_GuiOwner() = default;
    // The host in which the view manager and all its GUI objects are registered.
    virtual ZQ_ObjectHost* getViewHost() = 0;
    // Both register the object in the view host and append it to its chain; the owner deletes the chains.
    virtual void addGraphic(ZQ_Graphic* graphic) = 0;
    virtual void addColour(ZQ_Colour* colour) = 0;
    // A retained graphic whose image is still to be decoded: the image loader sends it message 127 on its thread.
    virtual void queueImageWork(ZQ_Graphic* graphic) = 0;
    // Depth first through the colours and their stops; a null name answers the first colour.
    virtual ZQ_Colour* findColour(const char* name) = 0;
    // The id of the next control or colour.
    virtual int32_t nextControlID() = 0;

    // What images ask while they load, on the GUI thread or the image loader's.
    virtual bool isEditMode() const = 0;
    // The graphics-gamma preference as an index 0 to 4; the neutral 2 until the editor's store answers.
    virtual int32_t getGraphicsGamma() { return 2; }
    // An off-screen context of that size in device pixels, owned by the caller.
    virtual ZQ_Context* createContext(int32_t width, int32_t height) = 0;
    // What stack graphics ask: a graphic by name (current theme, else theme 0), and the GUI scale their
    // layers render at.
    virtual ZQ_Graphic* findGraphicAnyPath(const char*) { return nullptr; }
    virtual float getGUIScale() const { return 1.0f; }

    // Edit mode's status record 1 gets the subject and the text (null keeps the text) and is announced,
    // not shown (state false): what a shape reports while one of its parameters is dragged.
    virtual void setEditStatus(const char*, const char*) {}
};

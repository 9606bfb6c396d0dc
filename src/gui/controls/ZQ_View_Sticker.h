#pragma once
// A note the user places on the editor: an image, one frame of a multi-frame graphic whose frames are
// the PNG files of an image folder, and a text. The image's file name, the text and the position live in
// plug-in parameters on its ports, so they are saved with the plug-in state. By its settings it can be
// dragged within its pane, its text edited by a double click, and its image chosen from a menu or with
// the wheel.
#include "gui/core/ZQ_FontControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ZQ_PngGraphic;

class ZQ_View_Sticker : public ZQ_FontControl
{
  public:
    static constexpr int32_t textSize = 64;
    // Texts of up to this many bytes are short: edited in a buffer of the sticker's own.
    static constexpr int32_t shortCapacity = 32;
    static constexpr int32_t maxMenuImages = 32;
    static constexpr int32_t menuTextSize = 96;
    static constexpr int32_t commandOwn = 5;
    enum Port : int32_t
    {
        portText = 0,
        portImageName = 1,
        portX = 2,
        portY = 3,
    };
    enum OwnEntry : int32_t
    {
        entryMovable = 1,
        entryTextEditable = 2,
        entryShowOpenFolder = 3,
        entryAlignLeft = 4, // centre and right follow
        entryOpenFolder = 7,
        entryFirstImage = 9,
    };

    ZQ_View_Sticker(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point) override {}
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void setVisibleAsSibling(bool show, uint32_t mask) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void setText(const char* text) override;
    const char* getText() const override { return displayText; }

    // The image menu's text of a file name: without a leading "<digits>_" and without its extension.
    static std::string imageTitle(const char* fileName);

    int32_t getImageIndex() const { return imageIndex; }
    int32_t getTextCapacity() const { return textCapacity; }
    bool isLongText() const { return textCapacity > shortCapacity && !longText.empty(); }
    const char* getLongText() const { return longText.data(); }
    bool isPlaced() const { return placed; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // The sticker's names of the font fields; a value that does not scan sets 0.
    void readTextAlignment(const ZQ_PropertyLine& line);
    void readTextVAlignment(const ZQ_PropertyLine& line);
    void readTextSize(const ZQ_PropertyLine& line);
    void readTextVOffset(const ZQ_PropertyLine& line);
    ZQ_Graphic* background() const { return getGraphic(0); }
    ZQ_Graphic* fallback() const { return getGraphic(1); }
    // The frame of a "multi" background, and the same as a bitmap; null when there is none.
    ZQ_Tree* frameNode(int32_t index) const;
    ZQ_PngGraphic* frame(int32_t index) const;
    bool isMultiBackground() const;
    int32_t countImages() const;
    void sendImageName(const char* fileName);
    void selectImageByName(const char* fileName);
    void openImageFolder();
    bool openImageMenu(ZQ_Point point);
    void wheelToNextLoadable(int32_t steps);
    bool isEditing() const { return (editFlags & editMode) != 0; }
    // A walk shows or hides this sticker while it waits for its place: it stays hidden.
    void keepHidden(uint32_t mask);
    ZQ_ViewControl* parentPane() const;

    char displayText[textSize] = {};
    char editBuffer[textSize] = {};
    int32_t textCapacity = 0;
    std::vector<char> longText;
    int32_t imageIndex = 0;
    int32_t imageCount = 0;
    const ZQ_Graphic* lastBackground = nullptr;
    bool movable = false;
    bool imageCustomizable = false;
    float textOffsetX = 0.0f;
    float textOffsetY = 0.0f;
    bool textEditable = false;
    bool placed = false;
    std::array<std::array<char, menuTextSize>, maxMenuImages> menuTexts{};
};

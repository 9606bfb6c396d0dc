#pragma once
// The editor's text control: a caption, the name label other controls make for themselves, the display
// and editor of a text parameter, a pop-up button for a menu parameter, or the preset information panel
// that shows the current preset's meta texts and grows with them.
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_Layout.h"

#include <string>
#include <vector>

class ZQ_View_Label : public ZQ_FontControl, public ZQ_Layout::ResizeSetable
{
  public:
    static constexpr int32_t portText = 0;
    static constexpr int32_t portMenu = 1;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotText = 1;
    static constexpr size_t textSize = 256;
    // Parameter texts up to this size are kept in `text` and edited on one line.
    static constexpr int32_t shortTextCapacity = 32;
    static constexpr int32_t metaCapacity = 4096;
    // The most a text entry holds, terminator included.
    static constexpr int32_t maxEditLength = 1024;
    // The most a meta display grows or shrinks in one tick.
    static constexpr float maxGrowthStep = 16.0f;
    static constexpr const char* noInformation = "- no information available -";

    ZQ_View_Label(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_Label() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    virtual bool isParentLabel() const { return parentLabel; }
    virtual void setParentLabel(bool on) { parentLabel = on; }
    virtual void setTextLocked(bool on) { textLocked = on; }
    void setText(const char* newText) override;
    const char* getText() const override { return text; }
    // Collects the preset's meta texts of "PCore" into the panel text.
    virtual void updateMetaDisplay();
    // A text shown in place of the label's own while it is not empty, such as the value of the control
    // the label names; the label's own text stays what getText gives.
    void showCaption(const std::string& shown);

    // Owning code lays its text out in lines of this advance, wrapped at blanks and punctuation.
    void setMultiLine(bool on, float advance);
    // The lines of the multi-line mode, built at the next draw, or now for owning code that sizes the label.
    const std::vector<std::string>& getWrappedLines() const { return wrappedLines; }
    void wrapLines(ZQ_Context* context);
    // What the panel or a long parameter text shows.
    const char* getDisplayedText() const;
    int32_t getTextCapacity() const { return textCapacity; }
    float getContentHeight() const { return contentHeight; }
    bool isMetaDisplay() const { return metaDisplay; }

    const char* getControlType() const override { return "Label"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool keyDown(int32_t character, int32_t modifiers) override;
    void timer() override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;
    ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // "labeltext" unless the text is locked (written while no parameter gives the text).
    void readLabelText(const ZQ_PropertyLine& line);
    void writeLabelText(ZQ_PropertyWriter& out) const;
    // The record reads YES and NO; the line's "yes" switches it on too.
    void readClickThrough(const ZQ_PropertyLine& line);
    void readMetaDisplay(const ZQ_PropertyLine& line);
    void clearCaches();
    bool hasTextParameter() const { return ports[portText].parameter != nullptr; }
    bool isEditingLayout() const { return (getEditFlags() & editMode) != 0; }
    // The text entry over the label: several lines for a long parameter text.
    void startParameterEdit();
    bool showMenuPortMenu(ZQ_Point point, int32_t modifiers);
    // Makes longText hold at least size bytes.
    void reserveLongText(int32_t size);
    // The one-line text with its cut, and the "..." of a parameter text too wide for the limit.
    std::string shownText(ZQ_Context* context, float limit);
    void drawLines(ZQ_Context* context, ZQ_Rect textRect, const ZQ_Rect& clip);

    char text[textSize] = {};
    std::string truncatedText;
    std::string caption;
    std::vector<std::string> wrappedLines;
    bool multiLine = false;
    float lineHeight = 0.0f;
    bool userEdit = true;
    bool parentLabel = false;
    bool textLocked = false;
    bool clickForwarded = false;
    bool metaDisplay = false;
    bool hasShadow = false;
    int32_t textCapacity = 0;
    char* longText = nullptr; // textCapacity bytes while it is above shortTextCapacity
    int32_t longTextSize = 0;
    float contentHeight = 0.0f;
    bool clickThrough = false;
    bool fitTextToRect = false;
    int textTruncation = 0; // 0 none, 1 left
};

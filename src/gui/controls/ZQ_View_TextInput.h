#pragma once
// An editable one-line text field: a press opens the editor's inline field over it, which edits the
// text in place; the end of the edit is told to an optional listener. While the text is empty it can
// show a replacement in colours of its own. Owning code reads and writes the text.
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_Layout.h"

#include <string>

class ZQ_View_TextInput;

// Told when an edit of the text input ends, also when it was cancelled.
class ZQ_TextInputListener
{
  public:
    virtual ~ZQ_TextInputListener() = default;
    virtual void textInputEnded(ZQ_View_TextInput* input, const char* text, bool cancelled) = 0;
};

class ZQ_View_TextInput : public ZQ_FontControl, public ZQ_Layout::ResizeSetable
{
  public:
    enum ColourSlot
    {
        colourBackground,
        colourBackgroundDisabled,
        colourText,
        colourTextDisabled,
        colourTextNotSet,
        colourTextNotSetDisabled,
        colourCursor,
    };
    enum GraphicSlot
    {
        graphicBackground,
        graphicBackgroundDisabled,
    };
    static constexpr size_t textSize = 256;
    static constexpr size_t emptyTextSize = 64;

    ZQ_View_TextInput(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void setText(const char* newText) override;
    const char* getText() const override { return text; }
    virtual void clearText();
    virtual void setEmptyText(const char* newText);
    virtual const char* getEmptyText() const { return emptyText; }
    virtual void clearEmptyText();
    void setEditListener(ZQ_TextInputListener* listener) { editListener = listener; }
    void setFitTextToRect(bool on) { fitTextToRect = on; }
    float getContentHeight() const { return contentHeight; }

    const char* getControlType() const override { return "TextInput"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool keyDown(int32_t character, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void readLabelText(const ZQ_PropertyLine& line);
    void emptyTextChanged();
    bool isEmptyState() const { return !text[0] && emptyText[0]; }
    // The colour of a slot by the enabled state: the disabled slot when disabled and set, else the normal
    // one.
    ZQ_Colour* textColour() const;

    char text[textSize] = {}; // the buffer the view manager's field edits
    std::string truncatedText;
    char emptyText[emptyTextSize] = {};
    std::string truncatedEmptyText;
    float contentHeight = 0.0f;
    bool fitTextToRect = false;
    int textTruncation = 1; // 0 none, 1 left
    ZQ_TextInputListener* editListener = nullptr;
};

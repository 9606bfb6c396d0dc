#pragma once
// A dialog drawn over the editor: a caption bar, labels, text fields and buttons laid out from dialog
// units (those of an 8-point dialog font: 1.5 GUI units across, 1.625 down). Tab moves the focus through
// the fields and buttons; Return presses the default button, or the focused one, and in a field of
// several lines makes a new line; Escape presses Cancel.
#include "foundation/ZQ_Rect.h"
#include "gui/agg/ZQ_TextEntryField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQ_AGG_Context;
class ZQ_Font;

class ZQ_AGG_Dialog
{
  public:
    static constexpr int32_t buttonOk = 1;
    static constexpr int32_t buttonCancel = 2;
    static constexpr int32_t itemText = 1003;
    static constexpr int32_t itemDescription = 1004;
    static constexpr int32_t itemAuthor = 1005;
    static constexpr int32_t itemUsage = 1006;
    static constexpr int32_t buttonOverwrite = 1006;
    static constexpr float unitWidth = 1.5f;
    static constexpr float unitHeight = 1.625f;
    static constexpr float captionHeight = 18.0f;
    static constexpr float fontSize = 10.0f;

    // The editor's dialogs by number: 103 and 104 "Enter Text" (one line, several lines), 9 "Save
    // Preset", 105 "Preset exists". The corner is where its caption bar starts (GUI units).
    ZQ_AGG_Dialog(int32_t number, ZQ_Point corner);

    int32_t getNumber() const { return number; }
    const std::string& getCaption() const { return caption; }
    // Caption bar included.
    ZQ_Rect getBounds() const;
    void moveTo(ZQ_Point corner);
    ZQ_TextEntryField* getField(int32_t id);
    ZQ_TextEntryField* getFocusedField();
    void focusItem(int32_t id);
    // Where an item lies (GUI units); empty for an unknown id.
    ZQ_Rect getItemBounds(int32_t id) const;
    std::vector<std::string> getTexts() const;

    // The button a key presses (0 none). Other keys are the focused field's.
    void focusNext(bool backwards);
    int32_t buttonForReturn() const;
    // A press: the focus to the field under the point (its caret placed) or the button pressed there.
    int32_t press(ZQ_AGG_Context& context, ZQ_Font* font, ZQ_Point point, bool extend);

    void draw(ZQ_AGG_Context& context, ZQ_Font* font);

  private:
    enum class Kind
    {
        Label,
        Field,
        Button,
    };
    struct Item
    {
        Kind kind;
        int32_t id;
        std::string text;
        ZQ_Rect units;
        bool severalLines = false;
        std::unique_ptr<ZQ_TextEntryField> field;
    };
    void label(const char* text, float x, float y);
    void field(int32_t id, float x, float y, float w, float h, bool severalLines);
    void button(int32_t id, const char* text, float x, float y, float w);
    ZQ_Rect toGui(const ZQ_Rect& units) const;
    bool isFocusable(const Item& item) const { return item.kind != Kind::Label; }
    ZQ_TextEntryField::Look lookOf(ZQ_Font* font, const Item& item) const;
    // A label drawn in its row, its font made smaller when the text is wider than the row.
    void drawLabel(ZQ_AGG_Context& context, const std::string& text, const ZQ_Rect& r) const;

    int32_t number;
    std::string caption;
    ZQ_Point corner;
    float widthUnits = 0.0f, heightUnits = 0.0f;
    int32_t defaultButton = buttonOk;
    std::vector<Item> items;
    size_t focus = 0;
};

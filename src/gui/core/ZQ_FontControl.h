#pragma once
// The base of every control that draws text: its font, size, alignments and vertical offset, with
// their defaults from the editor preferences, as properties and as the "font" line of GUI scripts.
// The fonts come from one list for the whole process, read from the fonts folder when the first font
// control is made and deleted with the last.
#include "gui/core/ZQ_ViewControl.h"

#include <filesystem>

class ZQ_Font;

class ZQ_FontControl : public ZQ_ViewControl
{
  public:
    // Subfolders below the fonts folder that are searched.
    static constexpr int32_t maxFolderDepth = 8;

    ZQ_FontControl(ZQ_ViewMan* owner, const ZQ_Rect& bounds);
    ~ZQ_FontControl() override;

    // Appends the ".ttf" files of the folder and its subfolders to the font list.
    static void loadFontList(const std::filesystem::path& folder, int32_t depth);
    static ZQ_Font* getFirstFont();
    static int32_t getInstanceCount();

    virtual void setFont(ZQ_Font* newFont) { font = newFont; }
    virtual void setFontSize(float size) { fontSize = size; }
    virtual float getFontSize() const { return fontSize; }
    virtual void setFontAlignment(int32_t alignment) { fontAlignment = alignment; }
    virtual void setFontVAlignment(int32_t alignment) { fontVAlignment = alignment; }
    virtual void setFontVOffset(float offset) { fontVOffset = offset; }
    ZQ_Font* getFont() const { return font; }
    int32_t getFontAlignment() const { return fontAlignment; }
    int32_t getFontVAlignment() const { return fontVAlignment; }
    float getFontVOffset() const { return fontVOffset; }

    // The "font" line (written before the records) and the four text records, both in the table every
    // font control has unless its type names its own.
    static const ZQ_PropertyTable fontLine;
    static const ZQ_PropertyTable textRecords;
    static const ZQ_PropertyTable properties;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    void copyAttributesTo(ZQ_ViewControl* clone) override;
    // The edit menu with the "Font" and "Font Size" submenus; their entries reach every selected control.
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

  protected:
    // The font of that name; a line without one takes the first font.
    void readFont(const ZQ_PropertyLine& line);
    void writeFont(ZQ_PropertyWriter& out) const;

    ZQ_Font* font = nullptr;    // not owned; null: the context's default font
    int32_t fontAlignment = 1;  // 0 left, 1 centre, 2 right
    int32_t fontVAlignment = 1; // 0 top, 1 centre, 2 bottom
    float fontSize = 9.0f;
    float fontVOffset = -2.0f; // added to the top of the text rectangle

  private:
    static const ZQ_PropertyRow fontLineRows[];
    static const ZQ_PropertyRow textRecordRows[];
    static const ZQ_PropertyRow propertyRows[];
};

#pragma once
// What the table tests share: a drawing context that records what a table draws, by the names of the
// colours it was drawn in, and editors on the gallery's Tables page or on a script of the test's own.
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "support/TestTableControl.h"
#include "support/ViewsTestProduct.h"

#include <cstdio>
#include <string>
#include <vector>

// What a table drew, by the names of the colours it drew in.
struct TableDrawing
{
    struct Shape
    {
        ZQ_Rect rect;
        std::string colour;
    };
    struct Text
    {
        std::string text;
        ZQ_Rect rect;
        std::string colour;
    };
    struct Polygon
    {
        std::vector<ZQ_Point> points;
        std::string colour;
    };

    // The shapes and texts lying in the horizontal span [left, right).
    template <class Item>
    static std::vector<Item> within(const std::vector<Item>& items, float left, float right)
    {
        std::vector<Item> found;
        for (const Item& item : items)
            if (item.rect.x >= left && item.rect.x < right) found.push_back(item);
        return found;
    }
    const Text* findText(const std::string& text) const
    {
        for (const Text& item : texts)
            if (item.text == text) return &item;
        return nullptr;
    }

    std::vector<Shape> fills;
    std::vector<Shape> strokes;
    std::vector<Text> texts;
    std::vector<Polygon> polygons;
};

class TableRecordingContext : public ZQ_Context
{
  public:
    bool isDrawable() override { return true; }
    void fillRect(const ZQ_Rect& rect) override { drawing.fills.push_back({rect, colourName()}); }
    void strokeRect(const ZQ_Rect& rect, float) override { drawing.strokes.push_back({rect, colourName()}); }
    void drawText(const char* text, const ZQ_Rect& rect, int32_t, int32_t) override
    {
        drawing.texts.push_back({text, rect, colourName()});
    }
    void fillPolygon(const ZQ_Point* points, int32_t count, PathShader*) override
    {
        drawing.polygons.push_back({std::vector<ZQ_Point>(points, points + count), colourName()});
    }

    TableDrawing drawing;

  private:
    std::string colourName() const
    {
        const ZQ_Colour* colour = getPaintColour();
        return colour ? colour->getName() : "";
    }
};

// The gallery on its Tables page, and its table "tablesDemo" (at 20, 40 in the editor; rows 14 high,
// 18 apart, under a 20-point header; columns Pick 46..60, Value 66..146, Level 152..272, Mode 278..338;
// the scroll bar at 344, 12 wide; eight rows shown).
struct TablesPage
{
    explicit TablesPage(float guiScale = 1.0f)
    {
        openGallery(views.editor, "Tables", guiScale);
        table = dynamic_cast<TestTableControl*>(views.editor.findControl("tablesDemo"));
    }
    // n rows with the values 0.1, 0.2 ...
    void fill(int32_t n)
    {
        table->rows.assign(size_t(n), {});
        for (int32_t i = 0; i < n; ++i)
            table->rows[size_t(i)].value = 0.1f * float(i + 1);
        table->redraw();
        views.editor.tick();
    }
    // The centre of a display row's cell of the column that starts at that x (relative to the table).
    ZQ_Point cell(float columnX, float columnWidth, int32_t displayRow) const
    {
        const ZQ_Rect& b = table->getBounds();
        return {b.x + columnX + columnWidth / 2, b.y + 20.0f + 18.0f * float(displayRow) + 7.0f};
    }
    TableDrawing drawn()
    {
        TableRecordingContext context;
        table->draw(&context);
        return context.drawing;
    }

    ViewsEditor views;
    TestTableControl* table = nullptr;
};

// A table type of one test: its name, its columns, one row; register makes it known to the scripts
// that follow.
template <const char* typeName, ZQ_View_AbstractTableControl::Columns (*makeColumns)()>
class ColumnsTable : public ZQ_View_AbstractTableControl
{
  public:
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new ColumnsTable(viewMan, bounds);
    }
    static void registerType()
    {
        ZQ_ControlTypeRecord record{};
        std::snprintf(record.name, sizeof record.name, "%s", typeName);
        record.factory = &create;
        ZQ_View_ControlsRegistrar::getInstance()->registerControlType(record, 0);
    }
    ColumnsTable(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
        : ZQ_View_AbstractTableControl(viewMan, bounds, makeColumns(), {})
    {
        factory = &create;
        layout();
    }
    const char* getControlType() const override { return typeName; }
    int32_t getNumRows() override { return 1; }
    void refreshRows() override {}
};

// An editor on a script of the test's own, with the test tables registered.
inline void openTablesScript(EditorFixture& editor, const std::string& script)
{
    TestTableControl::registerType();
    editor.writeScript(script);
    editor.open(800, 600);
}

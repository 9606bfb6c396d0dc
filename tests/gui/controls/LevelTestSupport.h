#pragma once
// What the tests of the value display, the meter and the grid share: engine-side writes as the render
// makes them, grid structures, a context that records what a control draws, and the drawn menu's entries.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_GridStructure.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What a writer puts into a script file, as text.
inline std::string writtenText(const std::function<void(FILE*)>& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The render writes meters into its module's parameter block; the editor only reads them.
inline void writeEngineMeter(EditorFixture& editor, const char* module, const char* key, float value)
{
    const ZQ_ParameterInfo* info = editor.getBridge().find(module, key);
    ASSERT_NE(info, nullptr) << module << " " << key;
    ZQ_AudioObject* owner = editor.getAudioMan().findModuleByInfoIndex(info->moduleID);
    ASSERT_NE(owner, nullptr) << module;
    auto* target = static_cast<float*>(owner->getParameterPointer(info->localIndex));
    ASSERT_NE(target, nullptr) << key;
    *target = value;
}

// A binary parameter's bytes as the engine holds them.
inline void writeEngineData(EditorFixture& editor, const char* module, const char* key, const void* bytes,
                            size_t size)
{
    void* target = const_cast<void*>(editor.data(module, key));
    ASSERT_NE(target, nullptr) << key;
    std::memcpy(target, bytes, size);
}

// A module in a grid structure: its cell and flags.
struct Placed
{
    int32_t column, row;
    const char* name;
    uint32_t flags;
};

inline ZQ_GridStructure makeStructure(int32_t columns, int32_t rows, std::initializer_list<Placed> cells)
{
    ZQ_GridStructure made{};
    made.magic = ZQ_GridStructure::magicWord;
    made.columns = columns;
    made.rows = rows;
    for (const Placed& p : cells)
    {
        std::snprintf(made.cell(p.column, p.row).name, ZQ_GridCell::nameSize, "%s", p.name);
        made.cell(p.column, p.row).flags = p.flags;
    }
    return made;
}

// Fills, lines and texts in the order drawn, each with the paint colour of the moment.
class RecordingContext : public TestContext
{
  public:
    struct Fill
    {
        ZQ_Rect rect;
        float red, green, blue, alpha;
    };

    void fillRect(const ZQ_Rect& rectangle) override
    {
        const ZQ_Colour* colour = getPaintColour();
        fills.push_back({rectangle, colour ? colour->getRed() : 0.0f, colour ? colour->getGreen() : 0.0f,
                         colour ? colour->getBlue() : 0.0f, colour ? colour->getAlpha() : 1.0f});
    }
    void strokeRect(const ZQ_Rect& rectangle, float) override { strokes.push_back(rectangle); }
    void drawLine(ZQ_Point from, ZQ_Point to, float) override { lines.push_back({from, to}); }
    void strokePolyline(const ZQ_Point* points, int32_t count, float, bool) override
    {
        polylines.emplace_back(points, points + count);
    }
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override { texts.emplace_back(text); }

    std::vector<Fill> fills;
    std::vector<ZQ_Rect> strokes;
    std::vector<std::pair<ZQ_Point, ZQ_Point>> lines;
    std::vector<std::vector<ZQ_Point>> polylines;
    std::vector<std::string> texts;
};

// A graphic that records where and with which value it is drawn; with frames as children.
class RecordingGraphic : public ZQ_Graphic
{
  public:
    struct Draw
    {
        ZQ_Rect rect;
        float value;
    };
    explicit RecordingGraphic(float width = 10, float height = 10, int32_t frames = 0)
        : ZQ_Graphic(nullptr, 0)
    {
        setWidth(width);
        setHeight(height);
        for (int32_t i = 0; i < frames; ++i)
            add(new ZQ_Graphic(nullptr, 0));
    }
    void drawSimple(ZQ_Context&, const ZQ_Rect& rectangle, float value) override
    {
        draws.push_back({rectangle, value});
    }

    std::vector<Draw> draws;
};

// The texts of the top level of the next menu that open() shows; the menu then gets Escape.
inline std::vector<std::string> nextMenuTexts(EditorFixture& editor, const std::function<void()>& open)
{
    open();
    const ZQ_AGG_PopupMenu* menu = editor.shownMenu();
    EXPECT_NE(menu, nullptr) << "no menu was shown";
    if (!menu) return {};
    std::vector<std::string> texts = menu->getLevelTexts(0);
    editor.closeMenu();
    return texts;
}

// The entries a control's edit menu adds, built without showing it.
struct EditMenuRow
{
    std::string text;
    uint32_t flags;
    int32_t value;
    void* userData;
};

inline std::vector<EditMenuRow> editMenuRows(ZQ_ViewMan& viewMan, ZQ_ViewControl& control)
{
    viewMan.beginMenu(&control, {}, ZQ_ViewMan::editMenuType);
    control.buildEditMenu({}, false);
    std::vector<EditMenuRow> rows;
    const ZQ_MenuEntry* entries = viewMan.getMenuEntries();
    for (int32_t i = 1; entries && i <= viewMan.getMenuItemCount(); ++i)
        rows.push_back({entries[i].text ? entries[i].text : "", entries[i].flags, entries[i].value,
                        entries[i].userData});
    viewMan.endMenu();
    return rows;
}

// The rows after the one with that text.
inline std::vector<EditMenuRow> rowsAfter(const std::vector<EditMenuRow>& rows, const std::string& text)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].text == text) return {rows.begin() + std::ptrdiff_t(i) + 1, rows.end()};
    ADD_FAILURE() << text << " is not in the menu";
    return {};
}

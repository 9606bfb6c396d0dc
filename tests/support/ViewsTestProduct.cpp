#include "support/ViewsTestProduct.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "support/BuildPaths.h"
#include "support/TableModule.h"
#include "support/TestTableControl.h"

#include <fstream>
#include <sstream>

namespace
{
// The patch wires' selectors of both products: W1..W4, W21 and W22.
std::vector<TableRecord> wireSelectors()
{
    std::vector<TableRecord> wires;
    for (int32_t slot = 1; slot <= 4; ++slot)
        wires.push_back({"W" + std::to_string(slot), ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE});
    for (const int32_t count : {21, 22})
    {
        TableRecord named{"W" + std::to_string(count), ZQ_PARAM_INTEGER, 0, float(count - 1), 0};
        for (int32_t k = 0; k < count; ++k)
            named.names.push_back("Item" + std::to_string(k));
        wires.push_back(named);
    }
    return wires;
}
} // namespace

void ViewsTestProduct::createModules()
{
    KindsProduct::createModules();

    // Modulation: two matrix modules of four slots and the module whose parameters they route to.
    {
        constexpr int32_t integer = ZQ_PARAM_INTEGER;
        constexpr int32_t real = ZQ_PARAM_FLOAT;
        std::vector<TableRecord> matrix = {{"Source", integer, 0, 0, 0, ZQ_PF_MOD_SOURCE},
                                           {"Via", integer, 0, 0, 0, ZQ_PF_MOD_SOURCE}};
        for (int32_t slot = 1; slot <= 4; ++slot)
        {
            const std::string n = std::to_string(slot);
            const std::vector<TableRecord> slotRecords = {
                {"Dest" + n, integer, -1, 100000, 0}, {"Depth" + n, real, -100, 100, 0},
                {"Curve" + n, real, -1, 1, 0},        {"Qntze" + n, integer, 0, 16, 0},
                {"Rect" + n, integer, 0, 1, 0},       {"Slew" + n, real, 0, 1, 0},
                {"SH" + n, integer, 0, 1, 0}};
            matrix = matrix + slotRecords;
        }
        addModule(new TableModule(this, "MM1: MM1", matrix));
        addModule(new TableModule(this, "MM2: MM2", matrix));
        std::vector<TableRecord> target = numbered("T%d", 4, real, 0, 100, 50);
        for (TableRecord& record : target)
            record.flags = ZQ_PF_CONTROLLER_TARGET;
        target.push_back({"Src", integer, 0, 0, 0, ZQ_PF_MOD_SOURCE});
        addModule(new TableModule(this, "Tgt: Target", target));
    }

    // EQ displays
    const std::vector<TableRecord> bands = numbered("F%d", 8, ZQ_PARAM_FLOAT, 0, 100, 50) +
                                           numbered("G%d", 8, ZQ_PARAM_FLOAT, -24, 24, 0) +
                                           numbered("Q%d", 8, ZQ_PARAM_FLOAT, 0, 100, 20) +
                                           std::vector<TableRecord>{{"OG", ZQ_PARAM_FLOAT, -36, 36, 0}};
    std::vector<TableRecord> eq = bands;
    for (const TableRecord& band : bands)
        eq.push_back({band.key + "M", ZQ_PARAM_METER, band.minimum, band.maximum, band.defaultValue});
    eq.push_back(
        {"Mode",
         ZQ_PARAM_INTEGER,
         0,
         5,
         0,
         0,
         {"4 Peaks", "LS-Peak-Peak-HS", "LP-BP-BP-HP", "4 Bandpasses", "Panned Bandpasses", "Tilt"}});
    // The six- and four-band displays ("E6", "E4") with their meters and the EQ Modes "M3" and "M4"; the
    // spline EQ's bands ("S").
    {
        for (const char* set : {"E6", "E4"})
        {
            const int32_t count = set[1] - '0';
            const std::string prefix = set;
            const std::vector<TableRecord> values =
                numbered((prefix + "F%d").c_str(), count, ZQ_PARAM_FLOAT, 0, 100, 50) +
                numbered((prefix + "G%d").c_str(), count, ZQ_PARAM_FLOAT, -100, 100, 0) +
                numbered((prefix + "Q%d").c_str(), count, ZQ_PARAM_FLOAT, 0, 100, 20) +
                std::vector<TableRecord>{{prefix + "OG", ZQ_PARAM_FLOAT, -36, 36, 0}};
            eq = eq + values;
            for (const TableRecord& value : values)
                eq.push_back({value.key + "M", ZQ_PARAM_METER, value.minimum, value.maximum, value.defaultValue});
        }
        eq.push_back({"M3", ZQ_PARAM_INTEGER, 0, 3, 0});
        eq.push_back({"M4", ZQ_PARAM_INTEGER, 0, 4, 0});
        const float pitches[] = {12, 36, 60, 84, 0, 0, 0, 0};
        for (int32_t band = 1; band <= 8; ++band)
            eq.push_back({"SF" + std::to_string(band), ZQ_PARAM_FLOAT, -24, 108, pitches[band - 1]});
        eq = eq + numbered("SG%d", 8, ZQ_PARAM_FLOAT, -12, 12, 0) + numbered("SQ%d", 8, ZQ_PARAM_FLOAT, 0, 100, 20);
        eq.push_back({"SGG", ZQ_PARAM_FLOAT, -12, 12, 0});
    }
    addModule(new TableModule(this, "EQ: EQ", eq));

    // Data graphs
    std::vector<TableRecord> graph = {
        {"Crv", ZQ_PARAM_LEVELS, 0, 160 + 4 * 4 * 256, 0},
        {"Scp", ZQ_PARAM_LEVELS, 0, 512, 0},
        {"Spec", ZQ_PARAM_BINARY, 0, 8200, 0},
        {"Spec2", ZQ_PARAM_BINARY, 0, 8192, 0},
        {"Pts", 0x704, 0, 8192, 0},
        {"Recs", ZQ_PARAM_BINARY, 0, 8192, 0},
        {"Cfg", ZQ_PARAM_BINARY, 0, 24, 0},
        {"Upd", ZQ_PARAM_METER, 0, 1000, 0},
        {"MOn", ZQ_PARAM_METER, 0, 1, 0},
        {"MOff", ZQ_PARAM_METER, 0, 1, 0},
        {"Whl", ZQ_PARAM_FLOAT, 0, 4, 2},
        {"Out", ZQ_PARAM_METER, -1, 1, 0, 0x10000},
    };
    for (int32_t k = 1; k <= 4; ++k)
        graph.push_back({"Src" + std::to_string(k),
                         ZQ_PARAM_INTEGER,
                         0,
                         12,
                         0,
                         0,
                         {"Off", "LFO1:Out", "LFO2:Out", "MSEG1:Out", "MSEG2:Out", "Delay:In", "Delay:Out",
                          "Feedback", "Tap A", "Tap B", "Tap C", "Tap D", "Graph:Out"}});
    addModule(new TableModule(this, "Graph: Graph", graph));

    // Step editor
    {
        constexpr int32_t integer = ZQ_PARAM_INTEGER;
        constexpr int32_t steps = ZQ_PARAM_BINARY | 9 << 8;
        addModule(new TableModule(this, "Stp: Steps",
                                  {{"SMode", integer, 0, 3, 2},
                                   {"NTab", integer, 0, 17, 11},
                                   {"NT20", integer, 0, 20, 0},
                                   {"NBig", integer, 0, 300, 16},
                                   {"Ph", ZQ_PARAM_METER, 0, 1, 0},
                                   {"S512", steps, 0, 512, 0},
                                   {"Big", steps, 0, 600, 0}}));
    }

    // Modulation table
    {
        std::vector<TableRecord> mods;
        for (int32_t slot = 1; slot <= 4; ++slot)
        {
            const std::string n = std::to_string(slot);
            mods.push_back({"S" + n, ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE, {}, slot < 4 ? "D" + n : ""});
        }
        mods = mods + numbered("D%d", 3, ZQ_PARAM_FLOAT, -100, 100, 0);
        addModule(new TableModule(this, "Mods: Mods", mods));
    }

    // Segment envelope
    addModule(new TableModule(this, "Seg: Segments",
                              {{"Env", ZQ_PARAM_BINARY, 0, 904, 0},
                               {"Saw", ZQ_PARAM_INTEGER, 0, 1, 0},
                               {"Sq", ZQ_PARAM_INTEGER, 0, 1, 0},
                               {"Tri", ZQ_PARAM_INTEGER, 0, 1, 0}}));

    // Segment selector
    addModule(new TableModule(this, "SegSel: Segment Selector",
                              numbered("S%c", 4, ZQ_PARAM_INTEGER, 0, 255, 0, 'A') +
                                  numbered("M%c", 4, ZQ_PARAM_METER, 0, 7, 0, 'A') +
                                  numbered("R%d", 4, ZQ_PARAM_INTEGER, 0, 1, 0)));

    // Multipoint editor
    {
        constexpr int32_t curves = ZQ_PARAM_BINARY | 2 << 8;
        constexpr int32_t tables = ZQ_PARAM_BINARY | 4 << 8;
        addModule(new TableModule(this, "MP: Multipoint",
                                  {{"Crv", curves, 0, 8196, 0},
                                   {"Tab", tables, 0, 8192, 0},
                                   {"Tab2", tables, 0, 4000, 0},
                                   {"Sel", ZQ_PARAM_FLOAT, -2, 20, -2},
                                   {"Mode", ZQ_PARAM_INTEGER, 0, 7, 0}}));
    }

    // Patch wires
    {
        std::vector<TableRecord> wires = wireSelectors();
        for (const char* key : {"W5", "W6"})
            wires.push_back({key, ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE, {}, {}, "Twin Source"});
        wires.push_back({"WSeq", ZQ_PARAM_TEXT, 0, 16384, 0, 0, {}, {}, "WireSequence"});
        wires.push_back({"WCol", ZQ_PARAM_TEXT, 0, 2048, 0, 0, {}, {}, "WireColorMap"});
        addModule(new TableModule(this, "Wires: Wires", wires));
    }

    // Wavetable selector
    addModule(new TableModule(this, "WT: Wavetable",
                              {{"File", ZQ_PARAM_BINARY, 0, 624, 0}, {"Status", ZQ_PARAM_METER, 0, 1, 0}}));

    // Preset saver
    addModule(new TableModule(this, "Sav: Saver",
                              {{"Kinds", ZQ_PARAM_TEXT, 0, 16, 0},
                               {"Tuning", ZQ_PARAM_TEXT, 0, 64, 0},
                               {"Fmt", ZQ_PARAM_INTEGER, 0, 4, 1, 0, {"native", "nksf", "nksfx", "qmp", "qmp extended"}}}));
}

void WiresWithoutTextsProduct::createModules()
{
    KindsProduct::createModules();
    addModule(new TableModule(this, "Wires: Wires", wireSelectors()));
}

ViewsEditor::ViewsEditor() : ViewsEditor(std::make_unique<ViewsTestProduct>()) {}

ViewsEditor::ViewsEditor(std::unique_ptr<ViewsTestProduct> made)
    : product(made.get()), editor(std::move(made))
{
    editor.getBridge().listsModulators = true;
}

std::string galleryScript()
{
    std::ifstream file(std::string(ZQ_TEST_DATA_DIR) + "/gui/gallery.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void openGallery(EditorFixture& editor, const std::string& page, float guiScale)
{
    editor.writeScript(galleryScript());
    // The gallery's own control types, which only the tests register.
    TestTableControl::registerType();
    // The preset views' classes, which the formats register where they open their editors.
    ZQ_registerControlClasses(ZQ_GuiPresets::controlClasses());
    // Modulation: the knobs' plate.
    editor.writeImage("Controls/galleryKnob.png", 48, 48, 0xFF4A5468u);
    // EQ: the handles of the six- and four-band displays.
    const uint32_t eqHandles[] = {0xFFE0604Au, 0xFFE8B04Au, 0xFF7AC25Au, 0xFF4AB0D8u, 0xFF9A7AE0u, 0xFFD870B0u};
    for (int32_t band = 0; band < 6; ++band)
        editor.writeImage("Controls/eqHandle" + std::to_string(band + 1) + ".png", 8, 8, eqHandles[band]);
    editor.writeImage("Controls/eqGainHandle.png", 10, 6, 0xFFFFD24Au);
    editor.open(800, 600);
    editor.getViewMan().setGUIScale(guiScale);
    ZQ_ViewControl* gallery = editor.findControl("Gallery");
    ASSERT_NE(gallery, nullptr) << "the gallery has no pane \"Gallery\"";
    for (int32_t layer = 0; layer < gallery->getNumLayers(); ++layer)
        if (const char* name = gallery->getLayerName(layer); name && page == name)
        {
            gallery->selectLayer(layer);
            editor.tick();
            return;
        }
    FAIL() << "the gallery has no page \"" << page << "\"";
}

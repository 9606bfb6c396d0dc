// The product's main script in the editor as a host opens it: a clean load, every published parameter
// on a control, a layout without overlaps, text a user can read, and a save that loads back the same.
#include "ProductEditor.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/core/ZQ_ScriptLineReader.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ProductEditor::controlsOf;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A saved script from its first colour on: what comes before are the DEFAULT lines of the preferences the
// views have stored so far (the preset list's wheel direction, once an editor has laid a list out), not
// the tree.
std::string withoutStoredDefaults(const std::string& saved)
{
    const size_t colours = saved.find("\nCOLOUR ");
    return colours == std::string::npos ? saved : saved.substr(colours);
}

// The published entries that no port of any control is connected to, by "module:key".
std::vector<std::string> unconnectedPublished(EditorFixture& editor)
{
    std::set<int32_t> connected;
    for (ZQ_ViewControl* control : controlsOf(editor))
        for (int32_t port = 0; port < control->getNumPorts(); ++port)
            if (const ZQ_ParameterInfo* info = control->getParamInfo(port)) connected.insert(info->ParamID);
    ZQ_AudioMan& engine = editor.getAudioMan();
    std::vector<std::string> missing;
    for (int32_t i = 0; i < engine.getNumParameters(true); ++i)
        if (const ZQ_ParameterInfo* info = engine.getParamInfo(i, true); info && !connected.count(info->ParamID))
            missing.push_back(std::string(engine.getModuleInfo(info->moduleID)->shortID) + ":" + info->key);
    return missing;
}

bool overlap(const ZQ_Rect& a, const ZQ_Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool isOwnLabel(const ZQ_ViewControl* control)
{
    auto* label = dynamic_cast<const ZQ_View_Label*>(control);
    return label && const_cast<ZQ_View_Label*>(label)->isParentLabel();
}

// On a pane of its own over the pages (a z order above 0), laid out by that pane's view rather than by
// the pages' grid, or that pane itself.
bool inOverlay(const ZQ_ViewControl* control)
{
    for (; control; control = control->getParentControl())
        if (control->getZOrder() > 0) return true;
    return false;
}

// Placed by a preset browser's layout, which sizes its children to its columns when it is shown.
bool laidOutByABrowser(const ZQ_ViewControl* control)
{
    for (const ZQ_ViewControl* at = control->getParentControl(); at; at = at->getParentControl())
        if (const char* type = at->getControlType(); type && std::strcmp(type, "PresetBrowser") == 0) return true;
    return false;
}

// Whether two siblings can be seen together: one of them on every layer, or on a common one.
bool shareALayer(const ZQ_ViewControl* a, const ZQ_ViewControl* b)
{
    return (a->getLayerMask() & b->getLayerMask()) != 0;
}

// One line per control: type, name, bounds, parent, layers and the parameters of its ports.
std::vector<std::string> treeOf(EditorFixture& editor)
{
    std::vector<std::string> lines;
    for (ZQ_ViewControl* control : controlsOf(editor))
    {
        const ZQ_Rect b = control->getBounds();
        std::ostringstream line;
        line << control->getControlType() << " " << control->getName() << " " << b.x << "," << b.y << ","
             << b.w << "," << b.h << " in " << control->getParentControl()->getName() << " mask "
             << std::hex << control->getLayerMask() << std::dec;
        for (int32_t port = 0; port < control->getNumPorts(); ++port)
            if (const ZQ_ParameterInfo* info = control->getParamInfo(port)) line << " " << port << ":" << info->ParamID;
        lines.push_back(line.str());
    }
    return lines;
}
// One script line as a reader sees it: the keyword and its attributes, numbers by their value.
std::string meaningOf(ZQ_ScriptTokenizer& line, bool withMask)
{
    std::map<std::string, std::string> attributes;
    for (int32_t i = 1; i + 1 <= line.tokenCount(); i += 2)
    {
        std::istringstream words(line.token(i + 1));
        std::ostringstream value;
        for (std::string word; words >> word;)
        {
            char* end = nullptr;
            const double number = std::strtod(word.c_str(), &end);
            if (*end == '\0')
                value << number << ' ';
            else
                value << word << ' ';
        }
        attributes[line.token(i)] = value.str();
    }
    // The reader's own defaults, which the writer spells out.
    if (std::string(line.keyword()) == "PARAMETER") attributes.emplace("valuestring", "generic ");
    // A pane gives a child its own layers when the line names none, so only a named mask is compared.
    if (!withMask) attributes.erase("layerMask");
    std::string meaning = line.keyword();
    for (const auto& [name, value] : attributes) meaning += " " + name + "=" + value;
    return meaning;
}

// The lines a writer writes whatever their values: a control's other properties are left out at their
// defaults, and a graphic writes its properties in its own precision.
bool writtenAlike(const std::string& meaning)
{
    if (meaning.rfind("GR_PROPERTY ", 0) == 0) return false;
    if (meaning.rfind("PROPERTY ", 0) != 0) return true;
    return meaning.find(" name=colours ") != std::string::npos || meaning.find(" name=graphics ") != std::string::npos;
}

// Every line of a script that carries something, by its meaning; a control line without a layer mask
// stands without one, and with withoutMasks every control line does.
std::multiset<std::string> meaningsOf(const std::string& script, bool withoutMasks = false)
{
    std::multiset<std::string> meanings;
    ZQ_ScriptLineReader lines(script.data(), int32_t(script.size()));
    while (lines.next())
    {
        ZQ_ScriptTokenizer& line = lines.tokens();
        int32_t numbers = 0;
        const bool hasMask = line.getAttribute(ZQ_ScriptRow::controlLayerMask, numbers) != nullptr;
        if (line.keyword()[0]) meanings.insert(meaningOf(line, hasMask && !withoutMasks));
    }
    return meanings;
}
} // namespace

TEST(MainScriptTest, LoadsWithoutALineOfTrouble)
{
    EditorFixture editor;
    // A refused connection is printed to the standard output, the rest goes to the log.
    startLogCapture();
    testing::internal::CaptureStdout();
    ProductEditor::open(editor);
    editor.tick(2);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string log = capturedLog() + printed;
    // The reader's own complaints about bounds off the pixel grid count as well.
    for (const char* trouble : {"WOOOPS", "NO SUCH CONTROL TYPE", "trying to connect wrong parameter type!", "Can't open",
                                "Font unavailable", "Crazy Bounds"})
        EXPECT_THAT(log, testing::Not(testing::HasSubstr(trouble)));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(editor.getWindows().getSize(editor.getWindowHandle(), width, height));
    EXPECT_EQ(width, ProductEditor::width);
    EXPECT_EQ(height, ProductEditor::height);
}

TEST(MainScriptTest, EveryGraphicItNamesIsThere)
{
    if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder yet";
    EditorFixture editor;
    ProductEditor::open(editor);
    for (const std::string& name : ProductEditor::graphicNames(ProductEditor::mainScript()))
        EXPECT_NE(editor.getViewMan().findGraphicAnyPath(name.c_str()), nullptr) << name;
}

TEST(MainScriptTest, EveryPublishedParameterHasAControl)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ASSERT_GT(editor.getAudioMan().getNumParameters(true), 0);
    EXPECT_THAT(unconnectedPublished(editor), testing::IsEmpty());
}

TEST(MainScriptTest, ControlsLieInsideTheEditorAndNoTwoOfOneLayerOverlap)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    const ZQ_Rect editorArea{0, 0, float(ProductEditor::width), float(ProductEditor::height)};
    const std::vector<ZQ_ViewControl*> controls = controlsOf(editor);
    ASSERT_FALSE(controls.empty());
    for (ZQ_ViewControl* control : controls)
    {
        const ZQ_Rect b = control->getBounds();
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= editorArea.w && b.y + b.h <= editorArea.h)
            << control->getName() << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        const ZQ_ViewControl* parent = control->getParentControl();
        const ZQ_Rect p = parent->getBounds();
        if (!isOwnLabel(control) && parent != editor.findControl("root") && !laidOutByABrowser(control))
        {
            EXPECT_TRUE(b.x >= p.x && b.y >= p.y && b.x + b.w <= p.x + p.w && b.y + b.h <= p.y + p.h)
                << control->getName() << " outside " << parent->getName();
        }
        for (ZQ_ViewControl* other = control->getNextControl(); other; other = other->getNextControl())
            if (!isOwnLabel(control) && !isOwnLabel(other) && shareALayer(control, other) && !inOverlay(control) &&
                !inOverlay(other))
            {
                EXPECT_FALSE(overlap(b, other->getBounds())) << control->getName() << " and " << other->getName();
            }
        // A control's own label may stand outside it, but clear of the controls beside it.
        if (isOwnLabel(control) && parent->getParentControl())
            for (ZQ_ViewControl* other = parent->getParentControl()->getFirstChildControl(); other;
                 other = other->getNextControl())
                if (other != parent && shareALayer(parent, other) && !inOverlay(parent) && !inOverlay(other))
                {
                    EXPECT_FALSE(overlap(b, other->getBounds()))
                        << control->getName() << " (of " << parent->getName() << ") and " << other->getName();
                }
    }
}

TEST(MainScriptTest, EveryTextIsDrawnAtNinePixelsOrMore)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    int32_t texts = 0;
    for (ZQ_ViewControl* control : controlsOf(editor))
    {
        const auto drawn = ProductEditor::drawnTexts(*control);
        for (const auto& [text, size] : drawn)
            EXPECT_GE(size, 9.0f) << control->getName() << ": " << text;
        texts += int32_t(drawn.size());
    }
    EXPECT_GT(texts, 0);
}

// The captions, names and values the script sets, at the editor's default size. The views that draw
// their own texts (the page tabs, the envelope's grid, the assignment table, the browser's parts) keep
// theirs, which the test above holds to nine pixels.
TEST(MainScriptTest, EveryCaptionAndValueIsDrawnAtElevenPixelsOrMore)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    int32_t texts = 0;
    for (ZQ_ViewControl* control : controlsOf(editor))
    {
        const char* type = control->getControlType();
        const bool ours = std::strcmp(type, "Label") == 0 || std::strcmp(type, "Display") == 0 ||
                          std::strcmp(type, "ValueDisplay") == 0;
        if (!ours || laidOutByABrowser(control) || control->getName()[0] == '_') continue;
        for (const auto& [text, size] : ProductEditor::drawnTexts(*control))
        {
            EXPECT_GE(size, 11.0f) << control->getName() << ": " << text;
            ++texts;
        }
    }
    EXPECT_GT(texts, 300);
}

// What the user reads is in the user's words: no text starts like "ZOFc1:" or "PCore:", the way hosts
// and the engine name things, on any page of the default sound.
TEST(MainScriptTest, NoVisibleTextStartsWithAModulesShortId)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    std::vector<std::string> prefixes;
    ZQ_AudioMan& engine = editor.getAudioMan();
    for (int32_t m = 0; m < engine.getNumModules(); ++m)
        if (const ZQ_ModuleInfo* module = engine.getModuleInfo(m)) prefixes.push_back(std::string(module->shortID) + ":");
    ASSERT_FALSE(prefixes.empty());
    const int32_t pages = ProductEditor::pagesOf(editor)->getNumLayers();
    int32_t texts = 0;
    for (int32_t page = 0; page < pages; ++page)
    {
        ProductEditor::showPage(editor, page);
        for (ZQ_ViewControl* control : controlsOf(editor))
        {
            if (!control->isVisible()) continue;
            for (const auto& [text, size] : ProductEditor::drawnTexts(*control))
            {
                ++texts;
                for (const std::string& prefix : prefixes)
                    EXPECT_NE(text.rfind(prefix, 0), 0u) << control->getName() << " on page " << page << ": " << text;
            }
        }
    }
    EXPECT_GT(texts, 100);
}

// The sections of a page (its panes) leave no more than a fifth of it bare.
TEST(MainScriptTest, SectionPanesCoverFourFifthsOfEveryPage)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ZQ_ViewControl* pages = ProductEditor::pagesOf(editor);
    ASSERT_NE(pages, nullptr);
    const ZQ_Rect area = pages->getBounds();
    for (int32_t page = 0; page < pages->getNumLayers(); ++page)
    {
        float covered = 0.0f;
        for (ZQ_ViewControl* section = pages->getFirstChildControl(); section; section = section->getNextControl())
            if (std::strcmp(section->getControlType(), "Pane") == 0 && (section->getLayerMask() & (1u << page)))
                covered += section->getBounds().w * section->getBounds().h;
        EXPECT_GE(covered / (area.w * area.h), 0.8f) << "page " << page;
    }
}

// The script is saved from the GUI editor, which loads it editable.
TEST(MainScriptTest, ASavedScriptLoadsBackAsTheSameTree)
{
    EditorFixture first;
    first.editorSetup = true;
    ProductEditor::open(first);
    const std::vector<std::string> loaded = treeOf(first);
    first.getViewMan().saveSetup();
    const std::string saved = readFile(first.getDataFolder() / "Scripts" / "ZOF2.txt");
    ASSERT_NE(saved, ProductEditor::mainScript()) << "the view manager's own layout was written";

    EditorFixture second;
    second.editorSetup = true;
    ProductEditor::open(second, saved);
    EXPECT_EQ(treeOf(second), loaded);
    second.getViewMan().saveSetup();
    EXPECT_EQ(withoutStoredDefaults(readFile(second.getDataFolder() / "Scripts" / "ZOF2.txt")),
              withoutStoredDefaults(saved));
}

// Reading the script in the GUI editor and writing it back keeps every line it has that a writer writes
// as it stands: colours, graphics, controls with their slots, parameters and listeners.
TEST(MainScriptTest, ReadingAndWritingTheScriptKeepsEveryLine)
{
    EditorFixture editor;
    editor.editorSetup = true;
    ProductEditor::open(editor);
    editor.getViewMan().saveSetup();
    const std::string saved = readFile(editor.getDataFolder() / "Scripts" / "ZOF2.txt");
    const std::multiset<std::string> written = meaningsOf(saved);
    const std::multiset<std::string> writtenWithoutMasks = meaningsOf(saved, true);
    std::vector<std::string> lost;
    for (const std::string& line : meaningsOf(ProductEditor::mainScript()))
        if (writtenAlike(line) && !written.count(line) && !writtenWithoutMasks.count(line)) lost.push_back(line);
    EXPECT_THAT(lost, testing::IsEmpty());
}

TEST(MainScriptTest, TheHistoryButtonsUndoAndRedoAnEdit)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    auto centre = [&](const char* name)
    {
        ZQ_ViewControl* control = editor.findControl(name);
        EXPECT_NE(control, nullptr) << name;
        const ZQ_Rect b = control ? control->getBounds() : ZQ_Rect{};
        return std::pair{b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    };
    const float before = editor.value("ZOF2", "FBM");
    const auto [kx, ky] = centre("FBM");
    editor.press(kx, ky);
    editor.drag(kx, ky - 20.0f);
    editor.release(kx, ky - 20.0f);
    editor.tick(ZQ_ViewMan::wheelTicks + 1);
    const float edited = editor.value("ZOF2", "FBM");
    ASSERT_NE(edited, before);
    for (const auto& [button, expected] : {std::pair{"Undo", before}, std::pair{"Redo", edited}})
    {
        const auto [x, y] = centre(button);
        editor.advanceClock(1000);
        editor.click(x, y);
        editor.tick(4);
        EXPECT_FLOAT_EQ(editor.value("ZOF2", "FBM"), expected) << button;
    }
}

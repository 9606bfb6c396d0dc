// temporary
#include "ProductEditor.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ModuleInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/controls/ZQ_View_Display.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Prints what a running editor holds on lines starting with PROBE and asserts nothing, so the
// result is in the output rather than in pass or fail.
TEST(ProbeTest, Dump)
{
    EditorFixture editor;
    editor.getBridge().listsModulators = true;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    ZQ_View_Interface* bridge = editor.getViewMan().getViewInterface();
    ZQ_ViewControl* d = editor.findControl("MxMMT1");
    const ZQ_ParameterInfo* p = d->getParamInfo(0);
    const float v = editor.value("PCore", "MMT1");
    std::printf("PROBE MMT1 port0 %s value %f\n", p ? p->name : "-", double(v));
    // The value of MMT1 is itself used as a parameter index: a value of 12.0 becomes 12, and the
    // parameter at that index is the target the loop below searches for.
    const ZQ_ParameterInfo* t = bridge->getParamInfo(int32_t(v), false);
    std::printf("PROBE target %s ParamID %d module %d\n", t ? t->name : "-", t ? int(t->ParamID) : -1, t ? int(t->moduleID) : -1);
    // Matches by name text rather than by pointer or ParamID, so a control whose info is a
    // separate object with the same name is still listed. A null target matches nothing.
    for (ZQ_ViewControl* c : ProductEditor::controlsOf(editor))
        for (int32_t port = 0; port < c->getNumPorts(); ++port)
            if (const ZQ_ParameterInfo* q = c->getParamInfo(port); q && t && std::strcmp(q->name, t->name) == 0)
                std::printf("PROBE control %s port %d ParamID %d label %s\n", c->getName(), int(port), int(q->ParamID),
                            c->getLabelText() ? c->getLabelText() : "-");
    if (auto* display = dynamic_cast<ZQ_View_Display*>(d)) std::printf("PROBE valueText %s\n", display->valueText().c_str());
    ZQ_ViewControl* root = editor.getViewMan().getRootControl();
    std::printf("PROBE root %s first %s\n", root ? root->getName() : "-", root && root->getFirstChildControl() ? root->getFirstChildControl()->getName() : "-");
    ZQ_View_Interface::NameText* names = bridge->getModulatorList();
    // The list has no count; an empty name ends it, and a null list prints nothing.
    for (int32_t i = 0; names && names[i][0]; ++i)
        std::printf("PROBE modulator %d %s\n", int(i), names[i]);
    editor.getViewMan().showPreferencesPane();
    editor.tick();
    // If the control is not found or has another type, the cast gives null and the groups are
    // skipped without failing the test.
    if (auto* prefs = dynamic_cast<ZQ_View_PreferencesMenu*>(editor.findControl("Prefs")))
        for (const auto& group : prefs->getGroups())
        {
            std::printf("PROBE group %s\n", group->name.c_str());
            for (const auto* entry : group->entries)
                std::printf("PROBE   entry %s:%s shown %s value %s\n", entry->section, entry->key,
                            entry->displayName ? entry->displayName : "-", entry->value);
        }
    ZQ_AudioMan& engine = editor.getAudioMan();
    for (int32_t m = 0; m < engine.getNumModules(); ++m)
        if (const ZQ_ModuleInfo* module = engine.getModuleInfo(m))
            std::printf("PROBE module %s %s\n", module->shortID, module->displayName);
}

TEST(ProbeTest, Saved)
{
    EditorFixture editor;
    editor.editorSetup = true;
    ProductEditor::open(editor);
    editor.getViewMan().saveSetup();
    std::ifstream file(editor.getDataFolder() / "Scripts" / "ZOF2.txt");
    std::string line;
    // A file that did not open ends this loop at once, so no saved lines are printed. The quotes
    // around PresetBrowser keep longer names that merely contain it from matching.
    while (std::getline(file, line))
        if (line.find("TagsMetaCat") != std::string::npos || line.find("'PresetBrowser'") != std::string::npos ||
            line.find("_PresetInspectorView") != std::string::npos)
            std::printf("PROBE saved %s\n", line.c_str());
    for (const char* name : {"_TagFilterFrameStack", "_TagFilterView", "_PresetManagerFrameStack"})
        if (ZQ_ViewControl* c = editor.findControl(name))
            std::printf("PROBE bounds %s %.1f %.1f %.1f %.1f\n", name, double(c->getBounds().x), double(c->getBounds().y),
                        double(c->getBounds().w), double(c->getBounds().h));
}

TEST(ProbeTest, SavedTwice)
{
    // Declared outside the block so the text outlives the first editor, which is destroyed at the
    // closing brace before the second one is built.
    std::string saved;
    {
        EditorFixture first;
        first.editorSetup = true;
        ProductEditor::open(first);
        first.getViewMan().saveSetup();
        std::ifstream file(first.getDataFolder() / "Scripts" / "ZOF2.txt");
        std::stringstream t;
        t << file.rdbuf();
        saved = t.str();
        // The temporary stream closes at the end of the statement, which flushes the file. The
        // directory must already exist, since ofstream does not create it and a failed open is
        // silent.
        std::ofstream("/tmp/i112/saved1.txt") << saved;
    }
    EditorFixture second;
    second.editorSetup = true;
    // Starts from the first editor's saved text, so saved2.txt differs from saved1.txt wherever
    // loading and saving again changes the setup.
    ProductEditor::open(second, saved);
    second.getViewMan().saveSetup();
    std::ifstream file(second.getDataFolder() / "Scripts" / "ZOF2.txt");
    std::stringstream t;
    t << file.rdbuf();
    std::ofstream("/tmp/i112/saved2.txt") << t.str();
}

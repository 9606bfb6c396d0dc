// Buttons switch integer parameters, form radio groups around a master, fall back after a push,
// run the actions other controls offer, trigger editor commands and the help menu; a button group
// gives one row per bit of its parameter's maximum.
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/controls/ZQ_View_Radio.h"
#include "gui/core/PresetListStandIn.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/presets/EditorDropServices.h"
#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "support/CapturedLog.h"
#include "support/ConfigurationFolder.h"
#include "support/RecordingAddressOpener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using ViewsTest::find;

std::string button(const std::string& name, const std::string& bounds, const std::string& module = "",
                   const std::string& key = "")
{
    std::string line = "CONTROL type='Button On-Off' name='" + name + "' bounds='" + bounds + "' parent='Main'\n";
    if (!key.empty())
        line += "PARAMETER control='" + name + "' port='Button Value' module='" + module + "' parameter='" + key + "'\n";
    return line;
}

std::string buttonProperty(const std::string& control, const std::string& name, const std::string& value,
                           const std::string& id = "1")
{
    return "PROPERTY control='" + control + "' name='" + name + "' id='" + id + "' value='" + value + "'\n";
}

// What a control writes of its own properties.
std::string writtenProperties(ZQ_ViewControl& control)
{
    FILE* file = std::tmpfile();
    control.outputProperties(file);
    std::string text(size_t(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// A table of the tests: it offers "next Page" and "previous Page" and counts the pages turned.
class PagedTable : public ZQ_ViewControl, public View_AbstractButtonActionProvider
{
  public:
    class PageAction : public View_ButtonAction
    {
      public:
        PageAction(PagedTable& table, const char* name, int32_t step)
            : View_ButtonAction(&table, name), table(table), step(step)
        {
        }
        void executeAction(View_ButtonActionClient* client) override
        {
            table.page += step;
            table.lastClient = client;
        }

      private:
        PagedTable& table;
        int32_t step;
    };

    PagedTable(ZQ_ViewMan* viewMan, const char* name) : ZQ_ViewControl(viewMan, {250, 0, 40, 40})
    {
        setName(name);
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        addAction(new PageAction(*this, "next Page", 1));
        addAction(new PageAction(*this, "previous Page", -1));
    }
    const char* getControlType() const override { return "PagedTable"; }
    View_AbstractButtonActionProvider* getButtonActionProvider() override { return this; }
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getControlType(); }

    int32_t page = 0;
    View_ButtonActionClient* lastClient = nullptr;
};
} // namespace

TEST(ButtonTest, ClicksToggleBetweenTheMinimumAndTheOnValue)
{
    struct Case
    {
        const char* module;
        const char* key;
        const char* onValue; // empty: the default 1
        std::vector<float> clicks;
    };
    const Case cases[] = {
        {"ZOF2", "FBMd", "", {1, 0, 1}},
        {"ZOFc1", "FTyp", "3", {3, 0, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EditorFixture editor;
        std::string body = button("b", "10 10 30 14", c.module, c.key);
        if (*c.onValue) body += buttonProperty("b", "onValue", c.onValue, "0");
        editor.setValue(c.module, c.key, 0);
        ViewsTest::open(editor, body);
        for (const float expected : c.clicks)
        {
            editor.click(20, 15);
            EXPECT_EQ(editor.value(c.module, c.key), expected);
            EXPECT_EQ(find<ZQ_View_Button>(editor, "b")->isOn(), expected != 0);
        }
    }
}

TEST(ButtonTest, SlavesOfAMasterFormARadioGroupThatFollowsTheEngine)
{
    EditorFixture editor;
    std::string body =
        button("master", "10 10 30 14", "ZOFc1", "Inp") + buttonProperty("master", "isMaster", "YES", "0");
    for (int32_t i = 1; i <= 3; ++i)
    {
        const std::string name = "slave" + std::to_string(i);
        body += button(name, std::to_string(10 + 40 * i) + " 10 30 14") +
                buttonProperty(name, "master", "master") +
                buttonProperty(name, "onValue", std::to_string(i), "0");
    }
    ViewsTest::open(editor, body);
    auto slave = [&](int32_t i) { return find<ZQ_View_Button>(editor, ("slave" + std::to_string(i)).c_str()); };
    ASSERT_EQ(slave(2)->getMaster(), find<ZQ_View_Button>(editor, "master"));

    editor.click(95, 15); // the second slave
    EXPECT_EQ(editor.value("ZOFc1", "Inp"), 2.0f);
    EXPECT_STREQ(editor.getViewMan().getStatusInfo(0)->parameterName, "Input");
    EXPECT_EQ(std::vector<bool>({slave(1)->isOn(), slave(2)->isOn(), slave(3)->isOn()}),
              std::vector<bool>({false, true, false}));

    // The host moves the parameter: the master tells its slaves.
    editor.setValue("ZOFc1", "Inp", 3);
    EXPECT_EQ(std::vector<bool>({slave(1)->isOn(), slave(2)->isOn(), slave(3)->isOn()}),
              std::vector<bool>({false, false, true}));
}

TEST(ButtonTest, APushOnlyButtonStaysOnThreeTicksAfterAShortClickAndFallsBackAtTheReleaseOfALongOne)
{
    EditorFixture editor;
    editor.setValue("ZOF2", "FBMd", 0);
    ViewsTest::open(editor, button("push", "10 10 30 14", "ZOF2", "FBMd") +
                                buttonProperty("push", "PushOnly", "Yes"));

    // The window runs the editor's timer once at every release: that is the first of the three ticks.
    editor.click(20, 15);
    EXPECT_EQ(editor.value("ZOF2", "FBMd"), 1.0f);
    editor.tick();
    EXPECT_EQ(editor.value("ZOF2", "FBMd"), 1.0f);
    editor.tick();
    EXPECT_EQ(editor.value("ZOF2", "FBMd"), 0.0f);

    editor.advanceClock(1000);
    editor.press(20, 15);
    editor.tick(10);
    EXPECT_EQ(editor.value("ZOF2", "FBMd"), 1.0f);
    editor.release(20, 15);
    EXPECT_EQ(editor.value("ZOF2", "FBMd"), 0.0f);
}

namespace
{
// The button "b" and beside it a table of the given name.
struct ButtonBesideTable
{
    explicit ButtonBesideTable(const char* tableName)
    {
        ViewsTest::open(editor, button("b", "10 10 30 14"));
        table = new PagedTable(&editor.getViewMan(), tableName);
        editor.findControl("Main")->addChildControl(table);
        b = find<ZQ_View_Button>(editor, "b");
    }
    EditorFixture editor;
    PagedTable* table = nullptr;
    ZQ_View_Button* b = nullptr;
};
} // namespace

TEST(ButtonTest, AButtonActionBindsByProviderAndActionNameAndIsWrittenBack)
{
    ButtonBesideTable setup("tbl");
    ZQ_View_Button* b = setup.b;
    b->setProperty("buttonAction", 0, "tbl->next Page");
    ASSERT_EQ(b->getButtonActions().size(), 1u);
    setup.editor.click(20, 15);
    EXPECT_EQ(setup.table->page, 1);
    EXPECT_EQ(setup.table->lastClient, b);
    EXPECT_NE(writtenProperties(*b).find("\nPROPERTY control='b' name='buttonAction' id='0' value='tbl->next Page'"),
              std::string::npos);

    startLogCapture();
    b->setProperty("buttonAction", 0, "tbl next Page");
    b->setProperty("buttonAction", 0, "nothere->next Page");
    const std::string log = capturedLog();
    EXPECT_EQ(b->getButtonActions().size(), 1u);
    EXPECT_NE(log.find("no delimiter '->' found, will ignore: tbl next Page"), std::string::npos);
    EXPECT_NE(log.find("provider control with name nothere totally not found"), std::string::npos);
}

TEST(ButtonTest, ABindingWhoseNamesHoldTheSeparatorIsNotWritten)
{
    ButtonBesideTable setup("a->b");
    std::vector<View_ButtonAction*> offered;
    setup.table->getActions(offered);
    setup.b->addButtonAction(offered[0]);

    startLogCapture();
    const std::string written = writtenProperties(*setup.b);
    const std::string log = capturedLog();
    EXPECT_EQ(written.find("buttonAction"), std::string::npos);
    EXPECT_NE(log.find("You shall not use \"->\""), std::string::npos);
}

TEST(ButtonTest, TheEditMenuListsEachOfferedActionOnceAndBindsTheChosenOne)
{
    ButtonBesideTable setup("tbl");
    // A second table of the same name offers nothing new.
    setup.editor.findControl("Main")->addChildControl(new PagedTable(&setup.editor.getViewMan(), "tbl"));
    ZQ_View_Button* b = setup.b;
    const auto entries = ViewsTest::shownMenu(setup.editor, [&] { b->buildEditMenu({20, 15}, true); });
    std::vector<std::string> actions;
    for (const auto& [text, flags] : entries)
        if (text.rfind("tbl:", 0) == 0) actions.push_back(text);
    EXPECT_EQ(actions, (std::vector<std::string>{"tbl:next Page", "tbl:previous Page"}));

    setup.editor.chooseInNextMenu({"Button Actions", "tbl:previous Page"});
    b->buildEditMenu({20, 15}, true);
    setup.editor.tick();
    ASSERT_EQ(b->getButtonActions().size(), 1u);
    EXPECT_EQ(b->getButtonActions()[0]->getActionName(), "previous Page");
}

namespace
{
// A data folder beside a stand-in plug-in file and a user's library of its own, so the editor finds
// the documentation folder there.
class DocumentedEditor
{
  public:
    DocumentedEditor()
        : folder(std::filesystem::temp_directory_path() / ("zq-docs-" + std::to_string(::getpid()))),
          configuration(folder / "config")
    {
        std::filesystem::create_directories(folder / "ZOF2.data" / "Data");
        std::filesystem::create_directories(documentation());
        std::ofstream(folder / "ZOF2.so") << "";
        ZQ_Platform::setModuleFile((folder / "ZOF2.so").native());
    }
    ~DocumentedEditor()
    {
        ZQ_Platform::setModuleFile({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path documentation() const { return folder / "config" / "ZOF2.data" / "Documentation"; }

  private:
    std::filesystem::path folder;
    ConfigurationFolder configuration;
};

// Makes the editor's "Presets" list a stand-in whose database state the test sets.
class StandInListMaker : public ZQ_IPresetListMaker
{
  public:
    StandInListMaker() { setInstance(this); }
    ~StandInListMaker() override { setInstance(nullptr); }
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char* domainName, const char*, int32_t,
                                           uint32_t) override
    {
        made = new PresetListStandIn(domainName);
        made->scanState = ZQ_Presets::kStateReady;
        return made;
    }
    PresetListStandIn* made = nullptr; // owned by the editor's bridge
};
} // namespace

TEST(ButtonTest, TheWebCommandOpensTheHelpMenuWithTheUserGuideOnlyWhenOneExists)
{
    DocumentedEditor documented;
    EditorFixture editor;
    ViewsTest::open(editor, button("help", "10 10 30 14") + buttonProperty("help", "ActionID", "5F776562"));
    const std::vector<std::string> withoutGuide =
        ViewsTest::texts(ViewsTest::shownMenu(editor, [&] { editor.click(20, 15); }));
    EXPECT_EQ(withoutGuide, (std::vector<std::string>{"Visit www.q-vo.com", "Docs Folder", "Support Forum",
                                                      "q-vo on Twitter", "q-vo on Facebook", "q-vo on YouTube", "-",
                                                      "Install Soundset..."}));

    std::ofstream(documented.documentation() / "ZOF2 user guide.pdf") << "%PDF";
    const std::vector<std::string> withGuide =
        ViewsTest::texts(ViewsTest::shownMenu(editor, [&] { editor.click(20, 15); }));
    ASSERT_GE(withGuide.size(), 2u);
    EXPECT_EQ(withGuide[1], "User Guide");

    RecordingAddressOpener opener;
    editor.advanceClock(1000);
    editor.chooseInNextMenu({"User Guide"});
    editor.click(20, 15);
    editor.advanceClock(1000);
    editor.chooseInNextMenu({"Support Forum"});
    editor.click(20, 15);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(std::filesystem::path(opener.opened[0]), documented.documentation() / "ZOF2 user guide.pdf");
    EXPECT_EQ(opener.opened[1], "https://www.q-vo.com/forum");
}

TEST(ButtonTest, InstallSoundsetOpensTheFileDialogOnlyWhileThePresetDatabaseIsReady)
{
    StandInListMaker maker;
    struct InstalledDropServices
    {
        InstalledDropServices() { EditorDropServices::install(); }
        ~InstalledDropServices() { ZQ_DropServices::setInstance(nullptr); }
    } services;
    ZQ_Dialog::ScriptedDialogs dialogs;
    EditorFixture editor;
    ViewsTest::open(editor, button("help", "10 10 30 14") + buttonProperty("help", "ActionID", "5F776562"));
    ASSERT_NE(maker.made, nullptr); // the editor made its "Presets" list
    auto install = [&] { return ViewsTest::shownMenu(editor, [&] { editor.click(20, 15); }).back(); };

    const auto ready = install();
    EXPECT_EQ(ready.first, "Install Soundset...");
    EXPECT_EQ(ready.second & ZQ_Menu::flagDisabled, 0u);
    editor.advanceClock(1000);
    editor.chooseInNextMenu({"Install Soundset..."});
    editor.click(20, 15);
    ASSERT_EQ(dialogs.pickers.size(), 1u); // cancelled: nothing is installed
    EXPECT_EQ(dialogs.pickers[0].title, "Select qvo Soundset");

    for (int32_t busy : {ZQ_Presets::kStateRescanning, ZQ_Presets::kStateParsing})
    {
        maker.made->scanState = busy;
        EXPECT_NE(install().second & ZQ_Menu::flagDisabled, 0u) << busy;
    }
    maker.made->database = false;
    maker.made->scanState = ZQ_Presets::kStateReady;
    EXPECT_NE(install().second & ZQ_Menu::flagDisabled, 0u);
}

TEST(ButtonTest, AnotherUserGuideOfTheFolderIsTakenWhenTheProductsOwnIsMissing)
{
    DocumentedEditor documented;
    EditorFixture editor;
    ViewsTest::open(editor, button("help", "10 10 30 14"));
    std::ofstream(documented.documentation() / "notes.txt") << "";
    std::ofstream(documented.documentation() / "Other user guide.pdf") << "%PDF";
    const auto guide = find<ZQ_View_Button>(editor, "help")->findUserGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->filename(), "Other user guide.pdf");
}

TEST(ButtonTest, ALinkButtonOpensWebAddressesOnly)
{
    const struct
    {
        const char* text;
        bool opened;
    } cases[] = {
        {"https://www.q-vo.com/fwd/no-gui", true},
        {"http://example.org/page", true},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EditorFixture editor;
        ViewsTest::open(editor, button("link", "10 10 30 14"));
        find<ZQ_View_Button>(editor, "link")->setAction(0x5F6C6E6Bu, c.text, false); // '_lnk'
        RecordingAddressOpener opener;
        editor.click(20, 15);
        EXPECT_EQ(opener.opened, c.opened ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

TEST(ButtonTest, AButtonShowsItsPaneAndGoesOffWhenThePaneIsClosedElsewhere)
{
    EditorFixture editor;
    ViewsTest::open(editor, button("b", "10 10 30 14") +
                                "CONTROL type='Pane' name='overlay' bounds='100 100 50 50' parent='Main'\n" +
                                buttonProperty("b", "clientpane", "overlay"));
    ZQ_ViewControl* pane = editor.findControl("overlay");
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    auto* b = find<ZQ_View_Button>(editor, "b");

    editor.click(20, 15);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(b->getButtonValue(), 1.0f);
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    editor.tick();
    EXPECT_EQ(b->getButtonValue(), 0.0f);
}

// A hide-on-init pane stays hidden when its parent shows its children, unless its button has it open.
TEST(ButtonTest, APaneItsButtonOpenedStaysOpenWhenItsParentShowsItsChildrenAgain)
{
    EditorFixture editor;
    ViewsTest::open(editor, button("b", "10 10 30 14") +
                                "CONTROL type='Pane' name='holder' bounds='100 100 80 80' parent='Main'\n"
                                "CONTROL type='Pane' name='overlay' bounds='110 110 50 50' parent='holder'\n"
                                "PROPERTY control='overlay' name='hideOnInit' id='0' value='YES'\n" +
                                buttonProperty("b", "clientpane", "overlay"));
    ZQ_ViewControl* holder = editor.findControl("holder");
    auto* pane = find<ZQ_View_Pane>(editor, "overlay");
    auto* b = find<ZQ_View_Button>(editor, "b");
    ASSERT_FALSE(pane->isVisible());

    editor.click(20, 15);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->isOpenedByButton());
    holder->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(pane->isVisible());
    editor.tick();
    EXPECT_EQ(b->getButtonValue(), 1.0f);

    editor.advanceClock(1000);
    editor.click(20, 15);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(pane->isOpenedByButton());
    holder->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_FALSE(pane->isVisible()) << "closed by its button, it is hidden with its siblings again";

    // Closed by other means: the button goes off and the mark with it.
    editor.advanceClock(1000);
    editor.click(20, 15);
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    editor.tick();
    EXPECT_EQ(b->getButtonValue(), 0.0f);
    EXPECT_FALSE(pane->isOpenedByButton());
}

TEST(ButtonTest, AButtonGroupHasARowPerBitOfTheMaximumAndARowPressFlipsItsBit)
{
    // FTyp runs to 7: three rows. Sel39 runs to 39 (bits 0, 1, 2 and 5): its fourth row is bit 5.
    const struct
    {
        const char* module;
        const char* key;
        float before;
        int32_t rows;
        int32_t row;
        float after;
    } cases[] = {
        {"ZOFc1", "FTyp", 5, 3, 1, 7},
        {"ZOFc1", "FTyp", 7, 3, 0, 6},
        {"Kinds", "Sel39", 0, 4, 3, 32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " row " + std::to_string(c.row));
        EditorFixture editor(EditorFixture::Product::Kinds);
        editor.setValue(c.module, c.key, c.before);
        ViewsTest::open(editor, std::string("CONTROL type='Radio/Buttongroup' name='g' bounds='10 10 40 70' "
                                            "parent='Main'\n") +
                                    "PARAMETER control='g' port='Radio 1' module='" + c.module + "' parameter='" +
                                    c.key + "'\n");
        auto* group = find<ZQ_View_Radio>(editor, "g");
        ViewsTest::repaint(editor);
        ASSERT_EQ(group->getRowCount(), c.rows);
        // Rows are pressed by (y - top) x (rows + 0.5) / height.
        const float y = 10.0f + (float(c.row) + 0.5f) * 70.0f / (float(c.rows) + 0.5f);
        editor.click(20, y);
        EXPECT_EQ(editor.value(c.module, c.key), c.after);
    }
}

TEST(ButtonTest, AButtonGroupDrawsTheBitsItsRowsPress)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.setValue("Kinds", "Sel39", 32); // only bit 5, the fourth row
    ViewsTest::open(editor, "COLOUR name='on' rgba='ff0000ff'\nCOLOUR name='off' rgba='0000ffff'\n"
                            "CONTROL type='Radio/Buttongroup' name='g' bounds='10 10 40 80' parent='Main'\n"
                            "PARAMETER control='g' port='Radio 1' module='Kinds' parameter='Sel39'\n"
                            "PROPERTY control='g' name='colours' id='0' value='off'\n"
                            "PROPERTY control='g' name='colours' id='3' value='on'\n");
    ViewsTest::repaint(editor);
    editor.tick();
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 13, 13), 0xFF0000FFu)) << "row 1, off";
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 13, 73), 0xFFFF0000u)) << "row 4, on";
}

TEST(ButtonTest, TheEditMenuSetsAnEditorCommandAndThePushMode)
{
    EditorFixture editor;
    ViewsTest::open(editor, button("b", "10 10 30 14"));
    auto* b = find<ZQ_View_Button>(editor, "b");
    editor.chooseInNextMenu({"next preset"});
    b->buildEditMenu({20, 15}, true);
    editor.tick();
    EXPECT_EQ(b->getActionID(), 0x6E657072u); // 'nepr'
    editor.chooseInNextMenu({"Push Only"});
    b->buildEditMenu({20, 15}, true);
    editor.tick();
    EXPECT_TRUE(b->isPushOnly());
    const std::string written = writtenProperties(*b);
    EXPECT_NE(written.find("name='ActionID' id='1' value='6E657072'"), std::string::npos);
    EXPECT_NE(written.find("name='PushOnly' id='1' value='Yes'"), std::string::npos);
}

TEST(ButtonTest, APressShowsThePendingMenuOfItsMenuPortOnce)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ViewsTest::open(editor, button("b", "10 10 30 14") +
                                "PARAMETER control='b' port='Context Menu' module='Kinds' parameter='Menu'\n");
    std::vector<std::string> chosen;
    ZQ_Menu::Menu prepared(&editor.getViewMan());
    prepared.addAction("Go", nullptr, [&] { chosen.push_back("Go"); });
    ZQ_Menu::PendingMenu value{&prepared, true};
    editor.getBridge().view_setParameter(editor.getBridge().find("Kinds", "Menu")->ParamID, &value);

    editor.chooseInNextMenu({"Go"});
    editor.click(20, 15);
    EXPECT_EQ(chosen, std::vector<std::string>{"Go"});
    EXPECT_FALSE(static_cast<const ZQ_Menu::PendingMenu*>(editor.data("Kinds", "Menu"))->pending);
}

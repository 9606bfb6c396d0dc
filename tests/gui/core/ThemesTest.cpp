#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"
#include "foundation/TestFolder.h"
#include "support/CapturedLog.h"
#include "support/TestPlatformViewMan.h"

#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferencesView.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Remembers which image folders the theme discovery hands on.
class ThemeViewMan : public TestPlatformViewMan
{
  public:
    using TestPlatformViewMan::TestPlatformViewMan;
    void loadGraphicsFromFolder(const std::filesystem::path& folder, int32_t pathIndex) override
    {
        imageFolders.push_back(folder.parent_path().filename().string() + "/" + folder.filename().string() +
                               ":" + std::to_string(pathIndex));
    }
    std::vector<std::string> imageFolders;
};

class ThemesTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        data = makeDataFolder(lib);
        scripts = data / "Scripts";
        boost::filesystem::create_directories(scripts);
        bridge = std::make_unique<TestBridge>();
        openEditor();
    }

    void openEditor()
    {
        viewMan = std::make_unique<ThemeViewMan>(bridge.get());
        ProcessDescription description{};
        std::strcpy(description.makerWord, "q-vo");
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, "ZOF2");
        viewMan->setProcessDescription(description);
        viewMan->setPath(ZQ_ViewMan::pathScripts, scripts.string());
        viewMan->makeRoot();
        ZQ_View_ControlsRegistrar::getInstance()->registerControlType(
            {"TestControl", 10, 10, 0, TestControl::make, nullptr, 0}, 500);
    }

    void TearDown() override
    {
        viewMan.reset();
        bridge.reset();
        TestFolder::TearDown();
    }

    boost::filesystem::path themes() const { return userLibrary() / "Support" / "Themes"; }

    // An installed theme folder with its main script (and, when asked, an editor set-up).
    void installTheme(const char* name, bool editorSetup = false)
    {
        touch(themes() / name / "Scripts" / "ZOF2.txt",
              "CONTROL type='TestControl' name='from " + std::string(name) + "' parent='Control 0'\n");
        if (editorSetup) touch(themes() / name / "EditorSetup.txt");
    }

    std::string readFile(const boost::filesystem::path& file)
    {
        boost::filesystem::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void setThemeOfState(const char* name)
    {
        bridge->view_setParameter(bridge->indexOf("PCore", "GFile"), name);
    }

    boost::filesystem::path data;
    boost::filesystem::path scripts;
    std::unique_ptr<TestBridge> bridge;
    std::unique_ptr<ThemeViewMan> viewMan;
};
} // namespace

TEST_F(ThemesTest, AMissingThemesFolderIsCreatedAndTheStartFileIsTheChoice)
{
    viewMan->initPaths();
    EXPECT_TRUE(boost::filesystem::is_directory(themes()));
    EXPECT_EQ(viewMan->getTheme(0), nullptr);
    std::filesystem::path chosen;
    EXPECT_EQ(viewMan->getStartupThemeIndex(chosen), 0);
    EXPECT_EQ(chosen, "ZOF2default.txt");
}

TEST_F(ThemesTest, FoldersWithTheProductsScriptAreThemesNumberedFromOne)
{
    installTheme("Light", true);
    installTheme("Dark");
    boost::filesystem::create_directories(themes() / "Broken");
    touch(themes() / "Other" / "Scripts" / "Other.txt");
    touch(themes() / "notes.txt");
    viewMan->initPaths();

    const ZQ_ThemeRecord* dark = viewMan->getTheme(0);
    const ZQ_ThemeRecord* light = viewMan->getTheme(1);
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(viewMan->getTheme(2), nullptr);
    EXPECT_EQ(dark->name, "Dark");
    EXPECT_EQ(dark->graphicPathIndex, 1);
    EXPECT_FALSE(dark->editorSetup);
    EXPECT_EQ(dark->scriptPath, std::filesystem::path((themes() / "Dark" / "Scripts" / "ZOF2.txt").string()));
    EXPECT_EQ(light->graphicPathIndex, 2);
    EXPECT_TRUE(light->editorSetup);
    // A folder without the product's script is no theme, but gets its Scripts folder.
    EXPECT_TRUE(boost::filesystem::is_directory(themes() / "Broken" / "Scripts"));
    EXPECT_EQ(viewMan->imageFolders, (std::vector<std::string>{"Dark/Images:1", "Light/Images:2"}));
}

TEST_F(ThemesTest, TheStateThemeComesFirstThenTheSkinPreferenceThenTheStartFile)
{
    installTheme("Dark");
    installTheme("Light");
    viewMan->initPaths();
    const struct
    {
        const char* state;
        const char* skin; // null: none stored
        int32_t index;
        const char* script;
    } cases[] = {
        {"Light", "Dark", 2, "Light"}, {"", "Dark", 1, "Dark"},   {"Gone", "Light", 2, "Light"},
        {"", "Removed", 0, nullptr},   {"", nullptr, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        setThemeOfState(c.state);
        if (c.skin) viewMan->setPreference("AllViews", "DefaultSkin", c.skin, 0, 1, false);
        std::filesystem::path chosen;
        EXPECT_EQ(viewMan->getStartupThemeIndex(chosen), c.index) << c.state << " " << (c.skin ? c.skin : "");
        if (c.script)
            EXPECT_EQ(chosen, viewMan->findTheme(c.script)->scriptPath);
        else
            EXPECT_EQ(chosen, "ZOF2default.txt");
    }
}

TEST_F(ThemesTest, LoadingTheDefaultFollowsTheStartThemeFile)
{
    installTheme("Dark");
    viewMan->initPaths();
    touch(scripts / "ZOF2default.txt", "THEME name='Dark'\n");
    viewMan->loadTheme("default");
    EXPECT_NE(viewMan->findControl("from Dark"), nullptr);
    EXPECT_EQ(viewMan->getCurrentGraphicPath(), 1);

    // The skin preference loads the theme's own script straight away.
    viewMan->setPreference("AllViews", "DefaultSkin", "Dark", 0, 1, false);
    viewMan->setCurrentGraphicPath(0);
    startLogCapture();
    viewMan->loadTheme("default");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("will load "), std::string::npos) << log;
    EXPECT_EQ(viewMan->getCurrentGraphicPath(), 1);
    EXPECT_EQ(viewMan->getCurrentScriptPath(), viewMan->findTheme("Dark")->scriptPath);
}

TEST_F(ThemesTest, MakingTheDefaultWritesTheStartFileAndTheSkinPreference)
{
    installTheme("Dark");
    installTheme("Light");
    viewMan->initPaths();
    viewMan->setCurrentGraphicPath(2);
    viewMan->makeDefaultTheme();
    EXPECT_EQ(readFile(scripts / "ZOF2default.txt"), "THEME name='Light'\n");
    EXPECT_STREQ(viewMan->getPreference("AllViews", "DefaultSkin", 0), "Light");
    EXPECT_NE(readFile(userLibrary() / "Support" / "com.q-vo.ZOF2.Preferences.txt").find("AllViews:DefaultSkin:Light"),
              std::string::npos);
    std::string name;
    EXPECT_TRUE(viewMan->readDefaultThemeName(name));
    EXPECT_EQ(name, "Light");

    // A script theme: the start file includes the main script by its file name.
    viewMan->addTheme("Alt.txt", "Alt", 0, false);
    viewMan->setCurrentGraphicPath(0);
    viewMan->setPath(ZQ_ViewMan::pathMainScript, (scripts / "Alt.txt").string());
    viewMan->makeDefaultTheme();
    EXPECT_EQ(readFile(scripts / "ZOF2default.txt"), "INCLUDE filename='Alt.txt'\n");
    EXPECT_STREQ(viewMan->getPreference("AllViews", "DefaultSkin", 0), "Alt");
    EXPECT_TRUE(viewMan->readDefaultThemeName(name));
    EXPECT_EQ(name, "Alt");
}

TEST_F(ThemesTest, MakingTheDefaultRefusesWhatCannotBeADefault)
{
    installTheme("Dark");
    viewMan->initPaths();
    touch(scripts / "ZOF2default.txt", "THEME name='Dark'\n");
    const struct
    {
        int32_t graphicPath;
        const char* mainScript; // null: none
        const char* message;
    } cases[] = {
        {5, "ZOF2.txt", "Not a valid script, can't make default"},
        {0, nullptr, "Couldn't make default: Editor opened on default theme..."},
        {0, "ZOF2.txt", "Couldn't make default: Editor opened on default theme..."},
    };
    for (const auto& c : cases)
    {
        viewMan->setCurrentGraphicPath(c.graphicPath);
        if (c.mainScript)
            viewMan->setPath(ZQ_ViewMan::pathMainScript, (scripts / c.mainScript).string());
        else
            viewMan->clearPath(ZQ_ViewMan::pathMainScript);
        startLogCapture();
        viewMan->makeDefaultTheme();
        EXPECT_NE(capturedLog().find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(readFile(scripts / "ZOF2default.txt"), "THEME name='Dark'\n");
    }
    viewMan->clearPath(ZQ_ViewMan::pathScripts);
    startLogCapture();
    viewMan->makeDefaultTheme();
    EXPECT_NE(capturedLog().find("Not a valid script path, can't make default"), std::string::npos);
}

TEST_F(ThemesTest, TheStartFileNamesAThemeByNameOrScript)
{
    installTheme("Dark");
    viewMan->initPaths();
    viewMan->addTheme("Alt.txt", "Alt", 0, false);
    const std::string longName(300, 'x');
    const struct
    {
        std::string line;
        const char* name; // null: no answer
    } cases[] = {
        {"THEME name='Dark'\n", "Dark"},
        {"THEME name='Dark'\r\n", "Dark"},
        {"THEME name='Dark", "Dark"},
        {"INCLUDE filename='Alt.txt'\n", "Alt"},
        {"THEME name='Alt.txt'\n", "Alt"}, // a THEME line may name the script too
        {"INCLUDE filename='Dark'\n", nullptr},
        {"THEME name='Gone'\n", nullptr},
        {"THEME name=''\n", nullptr},
        {"SOMETHING else\n", nullptr},
        {"", nullptr},
        {"THEME name='" + longName + "'\n", nullptr},
    };
    for (const auto& c : cases)
    {
        touch(scripts / "ZOF2default.txt", c.line);
        std::string name = "unchanged";
        EXPECT_EQ(viewMan->readDefaultThemeName(name), c.name != nullptr) << c.line;
        EXPECT_EQ(name, c.name ? c.name : "unchanged") << c.line;
    }
    boost::filesystem::remove(scripts / "ZOF2default.txt");
    std::string name;
    EXPECT_FALSE(viewMan->readDefaultThemeName(name));
}

TEST_F(ThemesTest, TheSkinChoiceIsOfferedWithTwoOrMoreThemes)
{
    installTheme("Solo");
    viewMan->initPaths();
    viewMan->registerViewsPreferenceListeners();
    EXPECT_EQ(viewMan->getPreference("AllViews", "DefaultSkin", 0), nullptr);
    viewMan.reset();

    for (const char* name : {"Dark", "Light"})
        installTheme(name);
    openEditor();
    viewMan->initPaths();
    setThemeOfState("Light");
    viewMan->registerViewsPreferenceListeners();
    // Unset, it becomes the theme the start would choose.
    EXPECT_STREQ(viewMan->getPreference("AllViews", "DefaultSkin", 0), "Light");
    const PrefRec* skin = viewMan->getPreferencesView()->getSetupPreferences("AllViews", "DefaultSkin", 0);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->optionCount, 3);
    EXPECT_STREQ(skin->optionTexts, "Dark");
    EXPECT_STREQ(skin->optionTexts + 2 * 32, "Solo");
    EXPECT_EQ(skin->listeners.size(), 1u);
}

TEST(ThemeFileNameTest, TheFileNameIsThePartAfterTheLastSeparator)
{
    const std::pair<const char*, const char*> cases[] = {{"a/b/c.txt", "c.txt"},
                                                         {"a\\b\\c.txt", "c.txt"},
                                                         {"a/b\\c.txt", "c.txt"},
                                                         {"c.txt", "c.txt"},
                                                         {"a/", ""},
                                                         {"", ""}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ZQ_ViewMan::getFileNameFromPath(path), name) << path;
    EXPECT_EQ(ZQ_ViewMan::getFileNameFromPath(nullptr), "");
}

// The preferences pane's script lies in the Scripts folder like the themes' start file.
TEST_F(ThemesTest, ThePreferencesPaneLoadsOnceIntoTheMainPane)
{
    startLogCapture();
    viewMan->showPreferencesPane();
    EXPECT_NE(capturedLog().find("preferencesPane still not loaded!!"), std::string::npos);

    auto* mainPane = new TestControl(viewMan.get());
    mainPane->setName("MainPane");
    viewMan->getRootControl()->addChildControl(mainPane);
    touch(scripts / "PreferencesMenu.txt",
          "CONTROL type='TestControl' name='preferencesPane' parent='*placeholder*'\n");
    viewMan->setPath(ZQ_ViewMan::pathPreferencesMenu, (scripts / "PreferencesMenu.txt").string());
    viewMan->showPreferencesPane();
    auto* pane = dynamic_cast<ZQ_ViewControl*>(viewMan->findControl("preferencesPane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getParentControl(), mainPane);
    EXPECT_TRUE(pane->isVisible());

    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    viewMan->showPreferencesPane();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(mainPane->getFirstChildControl()->getNextControl(), nullptr); // loaded once
}

TEST_F(ThemesTest, ChoosingASkinKeepsItInTheStateAndSwitchesOnTheNextTick)
{
    installTheme("Dark");
    installTheme("Light");
    viewMan->initPaths();
    viewMan->registerViewsPreferenceListeners();
    viewMan->storePreference("AllViews", "DefaultSkin", "Light", 0, 1, false);
    EXPECT_EQ(viewMan->getTimedSetupTheme(), 1);
    const auto* file =
        static_cast<const char*>(bridge->getParameterValuePtr(bridge->indexOf("PCore", "GFile")));
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "Light");

    // A name that is no theme changes nothing.
    viewMan->storePreference("AllViews", "DefaultSkin", "Gone", 0, 1, false);
    EXPECT_EQ(viewMan->getTimedSetupTheme(), 1);
    EXPECT_STREQ(file, "Light");
}

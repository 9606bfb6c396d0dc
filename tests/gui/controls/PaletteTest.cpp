#include "gui/controls/ZQ_View_Palette.h"

#include "ViewsTestSupport.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
ZQ_PaletteEntry entry(int32_t code, const char* label, int32_t kind = 1, bool on = false, bool visible = true)
{
    ZQ_PaletteEntry made{};
    made.code = code;
    std::snprintf(made.label, sizeof made.label, "%s", label);
    made.visible = visible;
    made.on = on;
    made.kind = kind;
    return made;
}

// A client whose table the test sets; it records the palette's commands.
class Client : public ZQ_ViewControl, public iPaletteClient
{
  public:
    Client(ZQ_ViewMan* viewMan, const char* name) : ZQ_ViewControl(viewMan, {250, 10, 20, 20})
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setName(name);
    }
    const char* getControlType() const override { return "PaletteClient"; }
    const ZQ_PaletteEntry* getPaletteState() override
    {
        table.push_back(ZQ_PaletteEntry{});
        ended = table;
        table.pop_back();
        return ended.data();
    }
    void paletteCommand(int32_t code, bool on) override { commands.emplace_back(code, on); }

    std::vector<ZQ_PaletteEntry> table;
    std::vector<std::pair<int32_t, bool>> commands;

  private:
    std::vector<ZQ_PaletteEntry> ended;
};

const char* const paletteScript =
    "CONTROL type='Palette' name='Tools' bounds='10.00 10.00 20.00 200.00' parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='Palette' name='Other' bounds='40.00 10.00 20.00 200.00' parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='Label' name='Caption' bounds='70.00 10.00 40.00 12.00' parent='Main' layerMask='ffffffff'\n";

class PaletteTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ViewsTest::open(editor, paletteScript, 300, 220);
        tools = ViewsTest::find<ZQ_View_Palette>(editor, "Tools");
        other = ViewsTest::find<ZQ_View_Palette>(editor, "Other");
        ASSERT_TRUE(tools && other);
    }
    // A client in the pane, connected to no palette yet.
    Client* addClient(const char* name)
    {
        auto* client = new Client(&editor.getViewMan(), name);
        editor.findControl("Main")->addChildControl(client);
        return client;
    }
    std::string written(ZQ_View_Palette& palette)
    {
        FILE* file = std::tmpfile();
        palette.outputProperties(file);
        std::string text(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        return text;
    }

    EditorFixture editor{EditorFixture::Product::Kinds};
    ZQ_View_Palette* tools = nullptr;
    ZQ_View_Palette* other = nullptr;
};
} // namespace

TEST_F(PaletteTest, VisibleEntriesBecomeSquaresAlongTheStripUpToSixteen)
{
    Client* client = addClient("Spline");
    for (int32_t i = 0; i < 18; ++i)
        client->table.push_back(entry(100 + i, "T", 1, false, i != 2));
    tools->connectClient(client, true);
    struct Case
    {
        bool vertical;
        ZQ_Rect bounds;
        float stepX, stepY;
    };
    for (const Case& c : {Case{true, {10, 10, 20, 200}, 0, 20}, Case{false, {10, 10, 200, 20}, 20, 0}})
    {
        SCOPED_TRACE(c.vertical);
        tools->setProperty("Vertical", 0, c.vertical ? "YES" : "NO");
        tools->setBounds(c.bounds);
        tools->rebuild();
        ASSERT_EQ(tools->getNumButtons(), ZQ_View_Palette::maxEntries);
        for (int32_t k = 0; k < tools->getNumButtons(); ++k)
        {
            const ZQ_View_Palette::Button& button = tools->getButton(k);
            EXPECT_EQ(button.entry.code, k < 2 ? 100 + k : 101 + k) << "the invisible third entry has no button";
            const ZQ_Rect expected{10 + c.stepX * float(k), 10 + c.stepY * float(k), 20, 20};
            EXPECT_TRUE(button.rectangle == expected) << k;
        }
    }
}

TEST_F(PaletteTest, ClicksOfKindsOneAndTwoAskTheClientToToggle)
{
    Client* client = addClient("Spline");
    client->table = {entry(0x43757420, "C", 0), entry('L', "L", 1), entry('S', "S", 2, true)};
    tools->connectClient(client, true);
    tools->rebuild();
    editor.click(20, 15);
    EXPECT_TRUE(client->commands.empty()) << "kind 0 answers the click and does nothing";
    editor.advanceClock(1000);
    editor.click(20, 35);
    editor.advanceClock(1000);
    editor.click(20, 55);
    EXPECT_EQ(client->commands, (std::vector<std::pair<int32_t, bool>>{{'L', true}, {'S', false}}));
    EXPECT_TRUE(tools->getButton(2).entry.on) << "the palette leaves the on flag to the client";

    // Without a client the last buttons stay, but clicks go unanswered.
    tools->connectClient(client, false);
    tools->rebuild();
    EXPECT_EQ(tools->getNumButtons(), 3);
    EXPECT_FALSE(tools->mouseDown({20, 35}, 0));
    EXPECT_EQ(client->commands.size(), 2u);
}

TEST_F(PaletteTest, AClickBeforeThePaletteIsDrawnReachesTheClientsCurrentButton)
{
    // Connected and clicked with no paint between, then moved and clicked again still unpainted.
    Client* client = addClient("Spline");
    client->table = {entry('L', "L"), entry('S', "S")};
    tools->connectClient(client, true);
    editor.click(20, 35);
    EXPECT_EQ(client->commands, (std::vector<std::pair<int32_t, bool>>{{'S', true}}));
    tools->setBounds({10, 100, 20, 40});
    editor.advanceClock(1000);
    editor.click(20, 115);
    EXPECT_EQ(client->commands, (std::vector<std::pair<int32_t, bool>>{{'S', true}, {'L', true}}));
}

TEST_F(PaletteTest, EightClientsFitAndAClientOfAnotherPaletteMovesOver)
{
    std::vector<Client*> clients;
    for (int32_t i = 0; i < 9; ++i)
        clients.push_back(addClient(("Client" + std::to_string(i)).c_str()));
    for (Client* client : clients)
        tools->connectClient(client, true);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(tools->getClient(i), clients[size_t(i)]);
    EXPECT_FALSE(tools->isClient(clients[8]));
    EXPECT_EQ(clients[8]->palette, nullptr) << "the ninth fails silently";

    other->connectClient(clients[3], true);
    EXPECT_EQ(clients[3]->palette, other);
    EXPECT_FALSE(tools->isClient(clients[3]));
    EXPECT_EQ(other->getClient(0), clients[3]);
    tools->connectClient(clients[8], true);
    EXPECT_EQ(tools->getClient(3), clients[8]) << "the freed slot takes the next client";

    // A client that goes first leaves its palette.
    clients[0]->unlink();
    delete clients[0];
    EXPECT_EQ(tools->getClient(0), nullptr);
}

TEST_F(PaletteTest, AClientPropertyNamingAnotherKindOfControlOnlyLogs)
{
    startLogCapture();
    tools->setProperty("client", 0, "Caption");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("NULL -> iPaletteClient* client = dynamic_cast<iPaletteClient*>( inClient );"),
              std::string::npos)
        << log;
    for (int32_t slot = 0; slot < ZQ_View_Palette::maxClients; ++slot)
        EXPECT_EQ(tools->getClient(slot), nullptr);
}

TEST_F(PaletteTest, ClientsAreWrittenWithTheirSlotsAndReadIntoTheFirstFreeOnes)
{
    Client* first = addClient("ClientA");
    Client* placeholder = addClient("ClientB");
    Client* third = addClient("ClientC");
    tools->connectClient(first, true);
    tools->connectClient(placeholder, true);
    tools->connectClient(third, true);
    tools->connectClient(placeholder, false);
    const std::string text = written(*tools);
    EXPECT_NE(text.find("\nPROPERTY control='Tools' name='client' id='0' value='ClientA'"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPROPERTY control='Tools' name='client' id='2' value='ClientC'"), std::string::npos) << text;
    EXPECT_EQ(text.find("ClientB"), std::string::npos) << text;

    // Read back into the other palette, as its script lines.
    std::string lines;
    for (size_t at = text.find("\nPROPERTY control='Tools' name='client'"); at != std::string::npos;
         at = text.find("\nPROPERTY control='Tools' name='client'", at + 1))
        lines += text.substr(at + 1, text.find('\n', at + 1) - at - 1) + "\n";
    for (size_t at = lines.find("'Tools'"); at != std::string::npos; at = lines.find("'Tools'"))
        lines.replace(at, 7, "'Other'");
    editor.getViewMan().loadSetupFromText(lines.c_str(), 0, nullptr);
    EXPECT_EQ(other->getClient(0), first);
    EXPECT_EQ(other->getClient(1), third);
    EXPECT_EQ(first->palette, other) << "moved over from the palette they were written from";
}

TEST_F(PaletteTest, TheEditMenuListsTheClientsAndItsEntryTogglesOne)
{
    Client* connected = addClient("ClientA");
    Client* loose = addClient("ClientB");
    tools->connectClient(connected, true);
    editor.getViewMan().setEditMode(true);
    startLogCapture();
    editor.chooseInNextMenu({"Palette Clients", "ClientB"});
    tools->buildEditMenu({20, 20}, true);
    editor.tick();
    const std::string log = capturedLog();
    EXPECT_TRUE(tools->isClient(loose));
    EXPECT_TRUE(tools->isClient(connected));
    EXPECT_NE(log.find("found 2 Palettes"), std::string::npos) << log;

    editor.chooseInNextMenu({"Palette Clients", "ClientA"});
    tools->buildEditMenu({20, 20}, true);
    editor.tick();
    EXPECT_FALSE(tools->isClient(connected)) << "a ticked client is disconnected";
}

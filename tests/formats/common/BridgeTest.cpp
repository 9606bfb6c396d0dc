#include "TestBridge.h"
#include "formats/common/RecordingViews.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_ModuleInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

namespace
{
class BridgeTest : public testing::Test
{
  protected:
    void SetUp() override { ZQ_PresetManager::install(); }
    // As an editor closes: the lists go before their view manager.
    void TearDown() override { bridge.deletePresetLists(); }

    RecordingControl* addControl(const char* name, uint32_t classMask = ZQ_GuiObject::flagGuiObject)
    {
        auto* control = new RecordingControl(&viewMan, name, classMask);
        viewMan.getRootControl()->addChildControl(control);
        return control;
    }
    int32_t index(const char* module, const char* key)
    {
        int32_t found = bridge.indexOf(module, key);
        EXPECT_GE(found, 0) << module << ":" << key;
        return found;
    }

    TestBridge bridge;
    RecordingViewMan viewMan{&bridge};
};
} // namespace

TEST_F(BridgeTest, NinthConnectionOfAParameterIsRefusedAndLogged)
{
    int32_t gain = index("ZOF2", "DFOrd12");
    std::vector<RecordingControl*> controls;
    std::vector<ZQ_ControlPort*> ports;
    for (int i = 0; i < 9; ++i)
    {
        controls.push_back(addControl(("knob" + std::to_string(i)).c_str()));
        ports.push_back(controls.back()->getPort(0));
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(controls[size_t(i)]->connectPort(ports[size_t(i)], gain));
    startLogCapture();
    EXPECT_FALSE(controls[8]->connectPort(ports[8], gain));
    std::string log = capturedLog();
    EXPECT_NE(
        log.find("Error: ZQ_View_Interface::connect, no empty slot found to connect parameter. param: " +
                 std::string(bridge.getParamInfo(gain, false)->name)),
        std::string::npos)
        << log;
    // Disconnecting the refused port changes nothing; the eight keep their updates.
    EXPECT_TRUE(bridge.connect(ports[8], gain, false));
    float value = 2.0f;
    bridge.extern_setParameter(gain, &value, false);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(controls[size_t(i)]->values.size(), 1u) << i;
    EXPECT_TRUE(controls[8]->values.empty());
    // A control that goes frees its slot for another.
    bridge.connect(ports[0], gain, false);
    EXPECT_TRUE(controls[8]->connectPort(ports[8], gain));
}

TEST_F(BridgeTest, AlternativeModuleIdsAndAliasKeysFindTheSameRecords)
{
    TestBridge::ModuleRecord* delay = nullptr;
    for (int32_t i = 0; i < bridge.recordCount(); ++i)
        if (std::strcmp(bridge.moduleRecords()[i].info.shortID, "ZOF2") == 0)
            delay = &bridge.moduleRecords()[i];
    ASSERT_NE(delay, nullptr);
    std::memset(delay->info.shortID, 0, sizeof delay->info.shortID);
    std::memcpy(delay->info.shortID, "ZOF2\0Delay\0Echo", 15);
    delay->info.aliasFlag = 1;

    const ZQ_ParameterInfo* byAlias = bridge.findParameter("Delay", "DFOrd12");
    ASSERT_NE(byAlias, nullptr);
    EXPECT_TRUE(byAlias->hasAliases);
    for (const char* id : {"ZOF2", "Delay", "Echo"})
    {
        EXPECT_EQ(bridge.findModuleInfo(id), &delay->info) << id;
        EXPECT_EQ(bridge.findParameter(id, byAlias->key), byAlias) << id;
        EXPECT_EQ(bridge.findParameter(id, "DFOrd12"), byAlias) << id;
    }
    EXPECT_EQ(bridge.findModuleInfo("ZOF"), nullptr);
    EXPECT_EQ(bridge.findParameter("Echo", "NoSuchKey"), nullptr);
}

TEST_F(BridgeTest, ExternSetParameterChecksInOrderAndLogs)
{
    int32_t target = index("ZOF2", "DFOrd12");
    RecordingControl* control = addControl("knob");
    control->connectPort(control->getPort(0), target);
    int32_t table[2] = {target, -1};
    float value = 1.0f;
    int32_t all = bridge.getNumAllParameters();
    struct Case
    {
        bool withTable;
        int32_t index;
        bool published;
        const void* value;
        std::string log;
    } cases[] = {
        {true, target, false, nullptr, "extern_setParameter with NULL value"},
        {true, -1, false, &value, "extern_setParameter with paramID -1"},
        {false, 0, true, &value, ""},
        {true, 2, true, &value, "extern_setParameter with numAutomatable paramID 2 (>=2)"},
        {true, 1, true, &value, ""},
        {true, all, false, &value, "extern_setParameter with excessive paramID " + std::to_string(all)},
    };
    for (const Case& c : cases)
    {
        bridge.setAutomatableTable(c.withTable ? table : nullptr, c.withTable ? 2 : 0);
        startLogCapture();
        bridge.extern_setParameter(c.index, c.value, c.published);
        std::string log = capturedLog();
        if (c.log.empty())
            EXPECT_EQ(log.find("extern_setParameter"), std::string::npos) << log;
        else
            EXPECT_NE(log.find(c.log), std::string::npos) << c.log << "\n" << log;
    }
    EXPECT_TRUE(control->values.empty());
    bridge.extern_setParameter(0, &value, true);
    ASSERT_EQ(control->values.size(), 1u);
    EXPECT_EQ(control->values[0], (std::pair<int32_t, float>{0, 1.0f}));
    bridge.setAutomatableTable(nullptr, 0);
}

TEST_F(BridgeTest, PageParameterSelectsAPageOnlyWhilePagesAreOn)
{
    float page = 2.0f;
    int32_t pageIndex = index("PCore", "PAGE");
    bridge.overrides[index("PCore", "PagesOn")] = 0.5f;
    bridge.extern_setParameter(pageIndex, &page, false);
    EXPECT_EQ(viewMan.getSelectedName(), "");
    bridge.overrides[index("PCore", "PagesOn")] = 1.0f;
    bridge.extern_setParameter(pageIndex, &page, false);
    EXPECT_EQ(viewMan.getSelectedName(), "#page2");
    viewMan.setSelectedName("");
    bridge.forgetPagesOn();
    startLogCapture();
    bridge.extern_setParameter(pageIndex, &page, false);
    EXPECT_NE(capturedLog().find("touch selecting page '#page2'"), std::string::npos);
    EXPECT_EQ(viewMan.getSelectedName(), "#page2");
}

TEST(BridgeMetaTest, AssigningAMetaTargetTwiceUnassignsIt)
{
    TestBridge bridge(2, 4);
    RecordingViewMan viewMan(&bridge);
    ASSERT_EQ(bridge.getNumMetaTargets(), 4);
    EXPECT_EQ(bridge.getNumMetaParameters(), 2);
    // Only float parameters of the modules can be meta targets.
    const ZQ_ModuleInfo* delay = bridge.findModuleInfo("ZOF2");
    int32_t target = -1;
    for (int32_t i = 0; i < bridge.getNumAllParameters() && target < 0; ++i)
        if (const ZQ_ParameterInfo* info = bridge.getParamInfo(i, false);
            info->moduleID == delay->moduleID && info->kind() == ZQ_PARAM_FLOAT)
            target = i;
    ASSERT_GE(target, 0);
    const ZQ_ParameterInfo* mt = bridge.findParameter("PCore", "MT11");
    ASSERT_NE(mt, nullptr);
    bridge.setMetaTarget(0, target, -1);
    EXPECT_EQ(bridge.getMetaTarget(0, 0), target);
    EXPECT_EQ(std::string(viewMan.getStatusInfo(0)->text),
              std::string(mt->name) + " -> " + bridge.getParamInfo(target, false)->name);
    const ZQ_ParameterInfo* ml = bridge.findParameter("PCore", "ML11");
    const ZQ_ParameterInfo* info = bridge.getParamInfo(target, false);
    float range = info->maxValue - info->minValue;
    EXPECT_EQ(ml->minValue, -range);
    EXPECT_EQ(ml->maxValue, range);

    bridge.setMetaTarget(0, target, -1);
    EXPECT_EQ(bridge.getMetaTarget(0, 0), -1);
    EXPECT_EQ(std::string(viewMan.getStatusInfo(0)->text), std::string(mt->name) + " unassigned");
    EXPECT_TRUE(viewMan.isStatusInfoShown(0));

    bridge.setMetaTarget(0, target, 0);
    bridge.edits.clear();
    bridge.setMetaTarget(0, 0xffff, 0);
    ASSERT_FALSE(bridge.edits.empty());
    EXPECT_EQ(bridge.edits[0], "MT11=" + std::to_string(-1.0f));
    EXPECT_EQ(std::string(viewMan.getStatusInfo(0)->text), std::string(mt->name) + " unassigned");
}

TEST_F(BridgeTest, InterComFieldsOfMoreThan32CharactersAreRefused)
{
    std::string limit(32, 's'), over(33, 's');
    struct Case
    {
        std::string addressee, subject;
        bool sent;
        const char* log;
    } cases[] = {
        {"AudioMan", limit, true, nullptr},
        {"AudioMan", over, false, "this subject string will explode in your face (32 chars max)."},
        {limit, "S", true, nullptr},
        {over, "S", false, "this addressee string will explode in your face (32 chars max)."},
    };
    for (const Case& c : cases)
    {
        bridge.edits.clear();
        startLogCapture();
        bridge.sendInterComMessage(c.addressee.c_str(), c.subject.c_str(), "text");
        std::string log = capturedLog();
        if (c.sent)
        {
            ASSERT_EQ(bridge.edits.size(), 1u);
            EXPECT_EQ(bridge.edits[0], "iMSG=\\@" + c.addressee + "\\#" + c.subject + "\\+text");
        }
        else
        {
            EXPECT_TRUE(bridge.edits.empty());
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
    }
}

TEST_F(BridgeTest, MessageToViewManReachesOnlyItsReceiveCom)
{
    RecordingControl* knob = addControl("knob1");
    bridge.audioMan.messageToInterCom("ViewMan", "S", "T");
    viewMan.timer();
    EXPECT_EQ(viewMan.received, (std::vector<std::string>{"S:T"}));
    EXPECT_TRUE(knob->messages.empty());
    EXPECT_TRUE(knob->received.empty());
    EXPECT_EQ(bridge.getInterComMessageSubject(), nullptr);
}

TEST_F(BridgeTest, MessageToAClassAndAControlIsBroadcastAndDelivered)
{
    RecordingControl* knob = addControl("knob1");
    RecordingControl* other = addControl("knob2");
    RecordingControl* graphic = addControl("graphic", 0x800);
    // A receiver may queue an answer at once: the poll holds no lock while it dispatches.
    bool lockFree = false;
    struct Probe : RecordingControl
    {
        using RecordingControl::RecordingControl;
        bool* lockFree = nullptr;
        void receiveCom(const char* subject, const char* text) override
        {
            std::thread(
                [this]
                {
                    std::unique_lock lock(ZQ_InterComObject::processLock(), std::try_to_lock);
                    *lockFree = lock.owns_lock();
                })
                .join();
            RecordingControl::receiveCom(subject, text);
        }
    };
    auto* probe = new Probe(&viewMan, "probe", 0);
    viewMan.getRootControl()->addChildControl(probe);
    probe->lockFree = &lockFree;

    bridge.audioMan.messageToInterCom("ViewControl,knob1,probe", "SUBJ", "hello");
    bridge.pollInterComMessages();
    EXPECT_EQ(knob->messages, (std::vector<std::pair<int32_t, int32_t>>{{8, 0}}));
    EXPECT_EQ(other->messages, (std::vector<std::pair<int32_t, int32_t>>{{8, 0}}));
    EXPECT_TRUE(graphic->messages.empty());
    EXPECT_EQ(knob->received, (std::vector<std::string>{"SUBJ:hello"}));
    EXPECT_TRUE(other->received.empty());
    EXPECT_TRUE(viewMan.received.empty());
    EXPECT_EQ(probe->received, (std::vector<std::string>{"SUBJ:hello"}));
    EXPECT_TRUE(lockFree);
}

TEST_F(BridgeTest, StoredPresetNameIsPostedOnlyForTheUnnamedPreset)
{
    ZQ_IPresetList* created = bridge.createPresetList("Presets", "main", PresetListPlugin, 0);
    ASSERT_NE(created, nullptr);
    auto* presets = static_cast<ModulePresetList*>(created);
    const ZQ_ParameterInfo* file = bridge.findParameter("PCore", "PFile");
    ASSERT_NE(file, nullptr);
    bridge.setStringParameter(file, "Bank/Name.qmp");

    presets->setCurrentPreset("initialize", "qmp", 0);
    bridge.presentPresetChanged();
    EXPECT_FALSE(presets->hasPendingPreset());

    presets->setCurrentPreset("...", "qmp", 0);
    bridge.presentPresetChanged();
    ASSERT_TRUE(presets->hasPendingPreset());
    EXPECT_EQ(presets->getPendingName(), "Name");
    EXPECT_EQ(presets->getPendingExtension(), ".qmp");
    presets->timerCallback();
    EXPECT_FALSE(presets->hasPendingPreset());
    EXPECT_STREQ(presets->getCurrentPresetName(), "Name");
    EXPECT_STREQ(presets->getCurrentSuffix(), ".qmp");
}

TEST_F(BridgeTest, CurrentPresetSuffixGetsOneLeadingDot)
{
    ModulePresetList list(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPlugin);
    for (const char* suffix : {"fxp", ".fxp"})
    {
        list.setCurrentPreset("A", suffix, 0);
        EXPECT_STREQ(list.getCurrentSuffix(), ".fxp") << suffix;
    }
}

TEST_F(BridgeTest, TuningListIsMadeOnce)
{
    const ZQ_ParameterInfo* selector = bridge.getParamInfo(0, false);
    EXPECT_STREQ(bridge.getTuningList(selector), "Tuning");
    EXPECT_STREQ(bridge.getTuningList(selector), "Tuning");
    ASSERT_EQ(bridge.getPresetLists().size(), 1u);
    auto* tuning = static_cast<ModulePresetList*>(bridge.findPresetList("Tuning"));
    EXPECT_EQ(tuning->getKind(), PresetListTuning);
    EXPECT_EQ(tuning->getLinkedParameter(), selector->ParamID + 1);
    ZQ_IPresetListMaker::setInstance(nullptr);
    bridge.deletePresetLists();
    EXPECT_STREQ(bridge.getTuningList(selector), "not applicable");
}

TEST_F(BridgeTest, ModuleStateLeavesNoModuleSelected)
{
    int32_t selectModule = index("PCore", "SelMod");
    const ZQ_ModuleInfo* module = bridge.findModuleInfo("LFO1");
    ASSERT_NE(module, nullptr);
    bridge.createPresetList(module->displayName, "LFO1", PresetListModule, 0);
    bridge.edits.clear();
    testing::internal::CaptureStdout();
    std::vector<uint8_t> state = bridge.getStateInfo(module->displayName);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(state.empty());
    ASSERT_EQ(bridge.edits.size(), 2u);
    EXPECT_EQ(bridge.edits[0], "SelMod=" + std::to_string(float(module->moduleID)));
    EXPECT_EQ(bridge.edits[1], "SelMod=" + std::to_string(0.0f));
    EXPECT_EQ(bridge.audioMan.getParameterValue(selectModule, false), 0.0f);
}

TEST_F(BridgeTest, SelectedModuleKeepsTheDisplayNameBeforeItsSlash)
{
    const ZQ_ModuleInfo* module = bridge.findModuleInfo("LFO1");
    ASSERT_NE(module, nullptr);
    const std::string withPage = std::string(module->displayName) + "/Page 2";
    testing::internal::CaptureStdout();
    bridge.setSelectedModule(withPage.c_str(), 3);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(bridge.getSelectedModuleName(), module->displayName);
    EXPECT_EQ(bridge.getSelectedModuleIndex(), module->moduleID);
    EXPECT_EQ(bridge.getSelectedModuleValue(), 3);
}

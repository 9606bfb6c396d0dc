// The PCore module's own parameters: meta (XY) parameters and their target slots, the two usage
// meters, the modulation-matrix slots and the fixed instance settings and displays.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_MidiAssignFile.h"
#include "params/ZQ_ParaMan.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
struct FixedDescription
{
    const char* key;
    const char* name;
    int32_t type;
    float min;
    float max;
    float def;
    uint32_t flags;
};

constexpr FixedDescription fixedDescriptions[ZQ_ParaMan::numFixed] = {
    {"SBase", "SwingBase", 0, 0, 23, 4, 0},
    {"Swing", "Swing", 1, 0, 100, 0, 0x3},
    {"SLite", "Swing Light", 3, 0, 1, 0, 0},
    {"STrig", "SwingTrigger", 0, 0, 1, 1, 0x1000000},
    {"SelMod", "SelectModule", 0, 0, 1000, 0, 0x1000100},
    {"PForm", "PatchFormat", 0, 0, 2, 1, 0x21000100},
    {"PComp", "PatchCompression", 0, 0, 1, 0, 0x21000100},
    {"PName", "PatchNamed", 0, 0, 1, 1, 0x1000100},
    {"PFold", "PatchFolder", 0x604, 0, 256, 0, 0x8000000},
    {"PFile", "PatchFileName", 0x604, 0, 64, 0, 0x8000080},
    {"GFile", "GUI FileName", 0x604, 0, 64, 0, 0x28008000},
    {"GScale", "GUI Scale", 0, -3, 10, 0, 0x21008000},
    {"MetaA", "MetaA", 0x604, 0, 128, 0, 0x100},
    {"MetaD", "MetaD", 0x604, 0, 512, 0, 0x100},
    {"MetaH", "MetaH", 0x604, 0, 512, 0, 0x100},
    {"ChLay", "Channel Layout", 0, 0, 8, 0, 0x1008000},
    {"SurrO", "Surround Options", 0, 0, 2, 1, 0x1008000},
    {"Levels", "Levels", 0x104, 0, 16, 1, 0x400},
    {"MidiLed", "Midi Activity", 3, 0, 1, 0, 0},
    {"ChanMet", "ChanMet", 3, 0, 9, 0, 0},
    {"Rev", "Revision", 0, 12536, 12536, 12536, 0},
    {"LED", "LED Colour", 1, 0, 1, 0, 0x1000001},
    {"PAGE", "PAGE", 0, 0, 128, 0, 0x1008080},
    {"MidiL", "MIDI Learn", 0, 0, 7, 1, 0x1000100},
    {"MidiT", "MIDI Type", 0, 0, 3, 2, 0x1000100},
    {"MidiC", "MIDI Learn Cmd", 4, 0, 8, 1, 0x1001180},
    {"PagesOn", "Display PAGES", 0, 0, 1, 0, 0x1008000},
    {"CoreN", "CoreN", 4, 0, 64, 0, 0x8008000},
    // The render counter ticks while audio runs: volatile, so that it is neither saved (equal settings
    // give equal state bytes) nor set back by a loaded state.
    {"Slice", "Slice", 4, 0, 4, 0, 0x8008000 | ZQ_PF_VOLATILE},
    {"UI_op", "GUI opens", 0, 0, 100, 0, 0x1009000},
    {"inVU", "input VU", 3, -100, 6, 0, 0},
    {"inPeak", "input Peak", 3, -100, 6, 0, 0},
    {"outVU", "output VU", 3, -100, 6, 0, 0},
    {"outPeak", "output Peak", 3, -100, 6, 0, 0},
    {"MidiA", "Midi A param", 0x604, 0, 256, 0, 0},
    {"MidiP", "Midi P param", 0x604, 0, 128, 0, 0},
    {"updCplx", "update complex", 4, 0, 4, 0, 0x100},
    {"CPU", "CPU Load", 3, 0, 100, 0, 0},
    {"MetaCat", "MetaCatebories", 0x604, 0, 512, 0, 0x100},
    {"MetaF", "MetaFeatures", 0x604, 0, 512, 0, 0x100},
    {"MetaCha", "MetaCharacter", 0x604, 0, 512, 0, 0x100},
    {"0Instnc", "Do Not Save Instance", 0, 0, 1, 0, 0x1000100},
    {"outDtd", "outDated", 3, 0, 1, 0, 0},
    {"DFold", "Display Folder", 0x604, 0, 256, 0, 0x8000000},
    {"API", "Plugin API", 0, 0, 0, 0, 0x100},
    {"Arch", "Architecture", 0, 0, 0, 0, 0x100},
    {"CtrlA", "Control A", 0, 0, 128, 2, 0x1008080},
    {"CtrlB", "Control B", 0, 0, 128, 11, 0x1008080},
    {"MetaB", "MetaBank", 0x604, 0, 128, 0, 0x100},
};

constexpr const char* metaKeys[8][2] = {{"X_1", "X1"}, {"Y_1", "Y1"}, {"X_2", "X2"}, {"Y_2", "Y2"},
                                        {"X_3", "X3"}, {"Y_3", "Y3"}, {"X_4", "X4"}, {"Y_4", "Y4"}};

// Index of each fixed meta text in the member buffers (A, D, H, Cat, F, Cha, B).
constexpr ZQ_ParaMan::Fixed metaTextKeys[ZQ_ParaMan::numMetaTexts] = {
    ZQ_ParaMan::MetaAK, ZQ_ParaMan::MetaDK,   ZQ_ParaMan::MetaHK, ZQ_ParaMan::MetaCatK,
    ZQ_ParaMan::MetaFK, ZQ_ParaMan::MetaChaK, ZQ_ParaMan::MetaBK};

ZQ_ParameterInfo describe(const char* key, const char* name, int32_t type, float min, float max, float def,
                          uint32_t flags)
{
    ZQ_ParameterInfo info{};
    makeParameterInfo(&info, key, name, type, min, max, def)->flags = flags;
    return info;
}

struct StaticRecords
{
    ZQ_ParameterInfo fixed[ZQ_ParaMan::numFixed];
    ZQ_ParameterInfo meta[8];
    ZQ_ParameterInfo targetTemplates[3];
    ZQ_ParameterInfo matrixTemplates[5];
    ZQ_ParameterInfo usage[2];

    StaticRecords()
    {
        for (int k = 0; k < ZQ_ParaMan::numFixed; ++k)
        {
            const FixedDescription& d = fixedDescriptions[k];
            fixed[k] = describe(d.key, d.name, d.type, d.min, d.max, d.def, d.flags);
        }
        for (int r = 0; r < 8; ++r)
            meta[r] = describe(metaKeys[r][0], metaKeys[r][1], ZQ_PARAM_META, -100, 100, 0, 0x7);
        targetTemplates[0] = describe("MT", "Target", ZQ_PARAM_REFERENCE, -1, 0, -1, 0x10080);
        targetTemplates[1] = describe("ML", "Up", ZQ_PARAM_FLOAT, -100, 100, 50, 0x1000081);
        targetTemplates[2] = describe("MR", "Down", ZQ_PARAM_FLOAT, -100, 100, -50, 0x1000081);
        matrixTemplates[0] = describe("MMT", "Target", ZQ_PARAM_REFERENCE, -1, 0, -1, 0x10080);
        matrixTemplates[1] = describe("MMS", "Source", ZQ_PARAM_INTEGER, 0, 0, 0, 0x14);
        matrixTemplates[2] = describe("MMD", "Depth", ZQ_PARAM_FLOAT, -100, 100, 0, 0x7);
        matrixTemplates[3] = describe("MMVS", "ViaSrc", ZQ_PARAM_INTEGER, 0, 0, 0, 0x14);
        matrixTemplates[4] = describe("MMVD", "Via", ZQ_PARAM_FLOAT, -100, 100, 0, 0x7);
        usage[0] = describe("ModU1", "Mod usage1", ZQ_PARAM_METER, 1, 2, 1, 0);
        usage[1] = describe("ModU2", "Mod usage2", ZQ_PARAM_METER, 1, 2, 1, 0);
    }
};

const StaticRecords& records()
{
    static const StaticRecords built;
    return built;
}

#define NAMES(...)                                                                                           \
    []                                                                                                       \
    {                                                                                                        \
        static const ZQ_ValueName list[] = {__VA_ARGS__};                                                    \
        return ZQ_ValueNameList{list, int32_t(sizeof list / sizeof list[0])};                                \
    }()

ZQ_ValueNameList fixedNames(int32_t k)
{
    switch (k)
    {
    case ZQ_ParaMan::SBase:
        return NAMES("1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "1/32 dot", "1/16 dot", "1/8 dot",
                     "1/4 dot", "1/2 dot", "1/16 trip", "1/8 trip", "1/4 trip", "1/2 trip", "1/1 trip", "2/1",
                     "3/1", "4/1", "5/1", "6/1", "7/1", "8/1");
    case ZQ_ParaMan::PFormK:
        return NAMES("native", "qmp", "qmp extended");
    case ZQ_ParaMan::PCompK:
        return NAMES("all modules", "active only");
    case ZQ_ParaMan::ChLay:
        return NAMES("auto/surround", "multichannel", "stereo 1+2", "stereo 3+4", "stereo 5+6", "stereo 7+8",
                     "mono", "stereo-surround");
    case ZQ_ParaMan::SurrO:
        return NAMES("all channels", "no lfe", "dry c + lfe");
    case ZQ_ParaMan::MidiLK:
        return NAMES("none", "normal", "integer", "fine", "octaves", "semitone", "selected", "fineSelected");
    case ZQ_ParaMan::MidiTK:
        // The learn type is the controller type a learned assignment gets: the assign table's names.
        return {ZQ_MidiAssign::controllerTypeNames(), ZQ_MidiAssign::numControllerTypeNames};
    default:
        return {nullptr, 0};
    }
}
#undef NAMES

// A level as a 4-bit code: 0 without a buffer, 1 for silence, else 2 to 15.
uint8_t levelCode(float x)
{
    if (x < 0.0f) return 0;
    if (x > 1.0f) x = 1.0f;
    if (x < 0.001f) return 1;
    return uint8_t(std::floor(x * 13.0f) + 2.0f);
}
} // namespace

const ZQ_ParameterInfo* ZQ_ParaMan::getParameterInfo(int32_t localIndex)
{
    if (localIndex < 0 || localIndex >= numParameters) return nullptr;
    if (localIndex < numMetaRows) return &records().meta[localIndex];
    if (localIndex >= firstFixed()) return fixedRecord(localIndex - firstFixed());
    if (localIndex == firstUsageMeter() || localIndex == firstUsageMeter() + 1)
        return &records().usage[localIndex - firstUsageMeter()];
    return familyRecord(localIndex);
}

const ZQ_ParameterInfo* ZQ_ParaMan::familyRecord(int32_t localIndex)
{
    char key[16], name[64], linked[16] = "";
    if (localIndex < firstUsageMeter())
    {
        int32_t slot = (localIndex - firstTargetSlot()) / 3, field = (localIndex - firstTargetSlot()) % 3;
        int32_t row = slot / numMetaTargets, target = slot % numMetaTargets;
        bool odd = row % 2 != 0;
        static constexpr const char* keys[3] = {"MT%d%d", "ML%d%d", "MR%d%d"};
        static constexpr const char* names[3][2] = {{"XY%d TargetX%d", "XY%d TargetY%d"},
                                                    {"XY%d Right%d", "XY%d Up%d"},
                                                    {"XY%d Left%d", "XY%d Down%d"}};
        std::snprintf(key, sizeof key, keys[field], row + 1, target + 1);
        std::snprintf(name, sizeof name, names[field][odd], row / 2 + 1, target + 1);
        scratchInfo = records().targetTemplates[field];
    }
    else
    {
        int32_t slot = (localIndex - firstMatrixSlot()) / 5, field = (localIndex - firstMatrixSlot()) % 5;
        static constexpr const char* keys[5] = {"MMT%d", "MMS%d", "MMD%d", "MMVS%d", "MMVD%d"};
        static constexpr const char* names[5] = {"Matrix%d Target", "Matrix%d Source", "Matrix%d Depth",
                                                 "Matrix%d ViaSrc", "Matrix%d Via"};
        std::snprintf(key, sizeof key, keys[field], slot + 1);
        std::snprintf(name, sizeof name, names[field], slot + 1);
        if (field == 1 || field == 3) std::snprintf(linked, sizeof linked, keys[field + 1], slot + 1);
        scratchInfo = records().matrixTemplates[field];
    }
    scratchInfo.setNames(key, name);
    if (linked[0]) scratchInfo.setLinkedParameterKey(linked);
    scratchInfo.ParamID = localIndex;
    scratchInfo.localIndex = localIndex;
    return &scratchInfo;
}

const ZQ_ParameterInfo* ZQ_ParaMan::fixedRecord(int32_t k)
{
    scratchInfo = records().fixed[k];
    scratchInfo.ParamID = firstFixed() + k;
    if (k == ChLay && std::strcmp(audioMan ? audioMan->getHostName() : "", "Live") == 0)
        scratchInfo.defaultValue = 2;
    if ((k == ChLay || k == SurrO) && audioMan && audioMan->getChannelsPerBus() < 3)
    {
        scratchInfo.maxValue = 0;
        scratchInfo.defaultValue = 0;
    }
    return &scratchInfo;
}

int32_t ZQ_ParaMan::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    int32_t k = localIndex - firstFixed();
    if (k < 0 || k >= numFixed) return 0;
    switch (k)
    {
    case API:
        *list = &apiName;
        return 1;
    case Arch:
        *list = &archName;
        return 1;
    case CtrlAK:
    case CtrlBK:
        *list = reinterpret_cast<const ZQ_ValueName*>(controllerNames.data());
        return int32_t(controllerNames.size());
    default:
    {
        ZQ_ValueNameList names = fixedNames(k);
        if (names.count) *list = names.names;
        return names.count;
    }
    }
}

void* ZQ_ParaMan::getParameterPointer(int32_t localIndex)
{
    if (localIndex < 0 || localIndex >= numParameters) return nullptr;
    if (localIndex < numMetaRows) return &XY[localIndex];
    if (localIndex >= firstFixed()) return fixedPointer(localIndex - firstFixed());
    if (localIndex < firstUsageMeter())
    {
        int32_t slot = (localIndex - firstTargetSlot()) / 3, field = (localIndex - firstTargetSlot()) % 3;
        if (field == 0 || !table) return nullptr;
        ZQ_MetaTargetSlot& target = table->metaTargets[slot];
        return field == 1 ? &target.upDepth : &target.downDepth;
    }
    ZQ_RenderContext* rc = audioMan ? audioMan->getRenderContext() : nullptr;
    if (localIndex < firstMatrixSlot())
        return rc ? &rc->modSourceUsage[localIndex - firstUsageMeter()] : nullptr;
    int32_t slot = (localIndex - firstMatrixSlot()) / 5, field = (localIndex - firstMatrixSlot()) % 5;
    if (!rc || !rc->modulationEntries || slot >= rc->numModulationEntries) return nullptr;
    ZQ_ModulationEntry& entry = rc->modulationEntries[slot];
    switch (field)
    {
    case 1:
        return &entry.source;
    case 2:
        return &entry.depth;
    case 3:
        return &entry.viaSource;
    case 4:
        return &entry.viaAmount;
    default:
        return nullptr;
    }
}

void* ZQ_ParaMan::metaText(int32_t k)
{
    for (int32_t i = 0; i < numMetaTexts; ++i)
        if (metaTextKeys[i] == k) return metaTexts[i];
    return nullptr;
}

void* ZQ_ParaMan::fixedPointer(int32_t k)
{
    ZQ_RenderContext* rc = audioMan ? audioMan->getRenderContext() : nullptr;
    auto manager = [this](ZQ_ManagerValue which) -> void*
    { return audioMan ? audioMan->getManagerValue(which) : nullptr; };
    switch (k)
    {
    case SBase:
        return rc ? &rc->SwingBase : nullptr;
    case Swing:
        return rc ? &rc->Swing : nullptr;
    case SLite:
        return rc ? &rc->SwingLight : nullptr;
    case STrig:
        return rc ? &rc->SwingTrigger : nullptr;
    case SelModK:
        return &SelMod;
    case PFormK:
        return &PForm;
    case PCompK:
        return &PComp;
    case PNameK:
        return &PName;
    case PFoldK:
        return PFold;
    case PFileK:
        return PFile;
    case GFileK:
        return GFile;
    case GScaleK:
        return &GScale;
    case ChLay:
        return rc ? &rc->ChannelLayout : nullptr;
    case SurrO:
        return rc ? &rc->SurroundOptions : nullptr;
    case MidiLed:
        return manager(ZQ_ManagerValue::MidiActivity);
    case ChanMet:
        return manager(ZQ_ManagerValue::ActiveLayoutCode);
    case LEDK:
        return &LED;
    case PAGEK:
        return &PAGE;
    case MidiLK:
        return &MidiL;
    case MidiTK:
        return &MidiT;
    case MidiCK:
        return MidiC;
    case PagesOnK:
        return &PagesOn;
    case CoreN:
        return coreList;
    case Slice:
        return rc ? &rc->unitsRendered : nullptr;
    case UIop:
        return &UI_op;
    case InVU:
        return manager(ZQ_ManagerValue::InputLevelDb);
    case InPeak:
        return manager(ZQ_ManagerValue::InputPeakDb);
    case OutVU:
        return manager(ZQ_ManagerValue::OutputLevelDb);
    case OutPeak:
        return manager(ZQ_ManagerValue::OutputPeakDb);
    case MidiAK:
        return MidiA;
    case MidiPK:
        return MidiP;
    case CPUK:
        return &CPU;
    case NoInstance:
        return &noInstance;
    case OutDtdK:
        return &outDtd;
    case DFoldK:
        return DFold;
    case CtrlAK:
        return &CtrlA;
    case CtrlBK:
        return &CtrlB;
    default:
        return metaText(k); // null for "Levels", "Rev", "updCplx", "API" and "Arch"
    }
}

void* ZQ_ParaMan::getParameterData(int32_t localIndex)
{
    int32_t k = localIndex - firstFixed();
    if (k == UpdCplx)
    {
        poppedKey = 0;
        for (int32_t& key : pendingKeys)
            if (key != 0)
            {
                poppedKey = key;
                key = 0;
                break;
            }
        return &poppedKey;
    }
    if (k == Levels) return fillLevels();
    ZQ_STD::logPrintf("ZQ_ParaMan::getParameterData ( int id ) wrong id!!!|n");
    return nullptr;
}

void* ZQ_ParaMan::fillLevels()
{
    for (int32_t n = 0; n < 16; ++n)
    {
        float in = audioMan ? audioMan->getChannelRms(false, n) : -1.0f;
        float out = audioMan ? audioMan->getChannelRms(true, n) : -1.0f;
        levelsBlob[n] = uint8_t(levelCode(in) * 16 + levelCode(out));
    }
    return levelsBlob;
}

void ZQ_ParaMan::parameterChanged(int32_t* localIndex, float* value, float*)
{
    int32_t i = *localIndex;
    if (i < numMetaRows || i >= numParameters) return;
    if (i < firstUsageMeter()) return targetSlotChanged(i, value);
    if (i < firstMatrixSlot()) return;
    if (i < firstFixed())
    {
        if ((i - firstMatrixSlot()) % 5 == 0) matrixTargetChanged(i, (i - firstMatrixSlot()) / 5, value);
        return;
    }
    fixedChanged(i - firstFixed());
}

// Only a float parameter can be a meta target: one past the PCore families' slot records.
void ZQ_ParaMan::targetSlotChanged(int32_t localIndex, float* value)
{
    int32_t slot = (localIndex - firstTargetSlot()) / 3, field = (localIndex - firstTargetSlot()) % 3;
    int32_t row = slot / numMetaTargets, column = slot % numMetaTargets;
    if (field != 0)
    {
        setMetaTarget(row, column, -2);
        return;
    }
    int32_t v = int32_t(*value);
    bool valid = v == -1 || (v >= 3 * numMetaRows * numMetaTargets && v < numParams &&
                             params_Info[v].kind() == ZQ_PARAM_FLOAT);
    if (!valid)
    {
        v = -1;
        *value = -1.0f;
    }
    setMetaTarget(row, column, v);
}

void ZQ_ParaMan::matrixTargetChanged(int32_t localIndex, int32_t slot, float* value)
{
    int32_t v = int32_t(*value);
    bool valid = v == -1;
    if (!valid && v >= localIndex && v < numParams && params_Info[v].kind() == ZQ_PARAM_FLOAT)
    {
        const ZQ_ModuleInfo* module = audioMan ? audioMan->getModuleInfo(params_Info[v].moduleID) : nullptr;
        valid = module && module->circuitID >= 0;
    }
    if (!valid)
    {
        v = -1;
        *value = -1.0f;
    }
    ZQ_RenderContext* rc = audioMan ? audioMan->getRenderContext() : nullptr;
    if (rc && rc->modulationEntries && slot < rc->numModulationEntries)
        rc->modulationEntries[slot].targetIndex = v;
    if (audioMan) audioMan->requestModulationUpdate();
}

void ZQ_ParaMan::fixedChanged(int32_t k)
{
    if (!audioMan) return;
    switch (k)
    {
    case PFileK:
        if (!suppressPresetNameNotice) audioMan->callHostCallback(2, 0);
        return;
    case MidiCK:
        switch (MidiC[1])
        {
        case 0:
        case 1:
        case 3:
        case 4:
            audioMan->midiLearnCommand(ZQ_MidiLearnCommand(MidiC[1]), MidiC[0]);
            return;
        default:
            return;
        }
    case CtrlAK:
    case CtrlBK:
        audioMan->callHostCallback(8, 0);
        return;
    default:
        return;
    }
}

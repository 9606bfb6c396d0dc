/*
 * Declares contracts only: no method here has a body, so behaviour lives in the implementing
 * classes. Parameters are addressed by ParamID and their values cross normalised to 0..1, while
 * lists are walked by asking for a count and then filling one info struct per index. Calls go both
 * ways: the host drives IEditController, and the plug-in reports edits through the
 * IComponentHandler given to setComponentHandler. The order of the virtual functions and the
 * struct layouts are the binary interface, so changing either breaks calls between separately
 * built binaries.
 */
#pragma once
// The controller side: parameter descriptions, the edit controller and its host handler, MIDI
// controller mapping, units and program lists.
#include "formats/vst3/abi/Vst3Processor.h"

namespace vst3
{
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;

constexpr UnitID kRootUnitId = 0;
// Distinct from kRootUnitId: the root is unit 0, and -1 as parentUnitId says that no unit lies
// above.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct ParameterInfo
{
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Counts steps, not states: 0 is continuous, 1 a switch, and n gives n + 1 values, so 3 means
    // 0, 1/3, 2/3 and 1 normalised.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
// 4 + 3 * 256 + 4 = 776 bytes precede the double, already a multiple of 8, so no padding appears;
// 8 + 4 + 4 more give 792.
static_assert(sizeof(ParameterInfo) == 792);

enum RestartFlags : int32
{
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
};

// The controller numbers beyond the 128 control changes.
enum ControllerNumbers : CtrlNumber
{
    kAfterTouch = 128,
    kPitchBend = 129,
};

class IComponentHandler : public FUnknown
{
  public:
    // One gesture is beginEdit, a run of performEdit calls, then endEdit with the same id; hosts
    // use the bracket to group automation and undo.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    // The flags are a RestartFlags bit set: kLatencyChanged | kParamTitlesChanged passes 8 + 16 =
    // 24 in one call.
    virtual tresult restartComponent(int32 flags) = 0;
    static constexpr Uid iid = Uid::fromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IEditController : public IPluginBase
{
  public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // A String128 parameter decays to a pointer, so the compiler checks no size: the caller must
    // supply room for 128 TChar, terminator included.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
    static constexpr Uid iid = Uid::fromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IMidiMapping : public FUnknown
{
  public:
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                CtrlNumber midiControllerNumber, ParamID& id) = 0;
    static constexpr Uid iid = Uid::fromWords(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};
static_assert(sizeof(UnitInfo) == 268);

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264);

class IUnitInfo : public FUnknown
{
  public:
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
    static constexpr Uid iid = Uid::fromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};
} // namespace vst3

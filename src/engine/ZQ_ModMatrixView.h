#pragma once
// What the mod-matrix accessor needs of the editor's bridge to one instance: parameters by module and
// key or by index, their values, edits as the editor makes them, and the undo history of those edits.
#include <cstdint>

class ZQ_ParameterUndoRecorder;
struct ZQ_ModuleInfo;
struct ZQ_ParameterInfo;

class ZQ_ModMatrixView
{
  public:
    virtual ~ZQ_ModMatrixView() = default;
    virtual const ZQ_ParameterInfo* findParameter(const char* moduleShortID, const char* key) = 0;
    virtual const ZQ_ParameterInfo* getParamInfo(int32_t index) = 0;
    virtual const ZQ_ModuleInfo* getModuleInfo(int32_t moduleID) = 0;
    virtual float getParameterValue(int32_t index) = 0;
    // Sets a parameter from the editor: through the plug-in adapter, then to the connected controls.
    virtual void view_setParameter(int32_t index, float value) = 0;
    // Null when edits are not undoable here.
    virtual ZQ_ParameterUndoRecorder* getUndoRecorder() = 0;
};

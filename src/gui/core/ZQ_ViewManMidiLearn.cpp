// MIDI learn from the editor: commands to the engine through the MIDI-learn command parameter, the
// selection of parameters being learned that controls draw, and the MIDI assign file.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_MidiAssignFile.h"

namespace
{
enum MidiLearnCommand : int32_t
{
    removeAssignment = 0,
    learn = 1,
    addToLearn = 3,
    removeAll = 4,
};
} // namespace

bool ZQ_ViewMan::writeMidiCommand(int32_t parameter, int32_t command)
{
    const ZQ_ParameterInfo* info = viewInterface ? viewInterface->findParameter("PCore", "MidiC") : nullptr;
    if (!info) return false;
    const int32_t value[2] = {parameter, command};
    viewInterface->view_setParameter(info->ParamID, value);
    return true;
}

void ZQ_ViewMan::startMidiLearn(int32_t parameter)
{
    if (writeMidiCommand(parameter, learn)) midiLearnSelection.selectOnly(parameter);
}

void ZQ_ViewMan::addMidiLearnParameter(int32_t parameter)
{
    if (!writeMidiCommand(parameter, addToLearn)) return;
    midiLearnSelection.add(parameter);
}

void ZQ_ViewMan::stopMidiLearn()
{
    if (writeMidiCommand(-1, learn)) clearMidiLearnSelection();
}

void ZQ_ViewMan::removeMidiAssign(int32_t parameter)
{
    if (writeMidiCommand(parameter, removeAssignment)) clearMidiLearnSelection();
}

void ZQ_ViewMan::clearMidiAssigns()
{
    if (writeMidiCommand(0, removeAll)) clearMidiLearnSelection();
}

void ZQ_ViewMan::setMidiLearnSelection(int32_t parameter)
{
    midiLearnSelection.selectOnly(parameter);
}

void ZQ_ViewMan::loadMidiAssignFile()
{
    const auto path = getMidiAssignFilePath(description.makerWord, description.folderName, description.productName);
    if (!path)
    {
        ZQ_STD::logPrintf("ERROR: Can't load MIDI assign file.");
        return;
    }
    readMidiAssignFile(*path, &getMidiAssignMap(), viewInterface);
}

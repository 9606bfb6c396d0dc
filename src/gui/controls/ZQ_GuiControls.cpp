#include "gui/controls/ZQ_GuiControls.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_CompositeView.h"
#include "gui/controls/ZQ_StateButton.h"
#include "gui/controls/ZQ_ViewGraphicControl.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/controls/ZQ_View_ColourView.h"
#include "gui/controls/ZQ_View_ControlLink.h"
#include "gui/controls/ZQ_View_Display.h"
#include "gui/controls/ZQ_View_EncoderRGB.h"
#include "gui/controls/ZQ_View_FaderBox.h"
#include "gui/controls/ZQ_View_GSwitch.h"
#include "gui/controls/ZQ_View_GraphicsPlotter.h"
#include "gui/controls/ZQ_View_Grid.h"
#include "gui/controls/ZQ_View_Header.h"
#include "gui/controls/ZQ_View_Hotspot.h"
#include "gui/controls/ZQ_View_InfoDisplay.h"
#include "gui/controls/ZQ_View_Keyboard.h"
#include "gui/controls/ZQ_View_KeyboardV2.h"
#include "gui/controls/ZQ_View_Knob.h"
#include "gui/controls/ZQ_View_KnobInt.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/controls/ZQ_View_LayerSelector.h"
#include "gui/controls/ZQ_View_MetaRange.h"
#include "gui/controls/ZQ_View_MetaXY.h"
#include "gui/controls/ZQ_View_Meter.h"
#include "gui/controls/ZQ_View_MultiKnob.h"
#include "gui/controls/ZQ_View_MultiXY.h"
#include "gui/controls/ZQ_View_Palette.h"
#include "gui/controls/ZQ_View_Radio.h"
#include "gui/controls/ZQ_View_RadiusDial.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "gui/controls/ZQ_View_Rec_Knob.h"
#include "gui/controls/ZQ_View_Scale4.h"
#include "gui/controls/ZQ_View_ShapeView.h"
#include "gui/controls/ZQ_View_Slider.h"
#include "gui/controls/ZQ_View_SnapshotDial.h"
#include "gui/controls/ZQ_View_TextInput.h"
#include "gui/controls/ZQ_View_ValueDisplay.h"
#include "gui/controls/ZQ_View_XY.h"
#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_GuiControls
{
namespace
{
// A kit control's row: its description names the type.
template <class Control> ControlClass kitClass()
{
    return {Control::description.typeName, &Control::create, &Control::description};
}
} // namespace

const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        kitClass<ZQ_View_ValueDisplay>(),
        kitClass<ZQ_View_Hotspot>(),
        kitClass<ZQ_View_Meter>(),
        kitClass<ZQ_View_Grid>(),
        kitClass<ZQ_View_EncoderRGB>(),
        kitClass<ZQ_View_GraphicsPlotter>(),
        kitClass<ZQ_View_Palette>(),
        kitClass<ZQ_CompositeView>(),
        {"ColourView", &ZQ_View_ColourView::create},
        {"ShapeEditView", &ZQ_View_ShapeView::create},
        {"GraphicControl", &ZQ_ViewGraphicControl::create},
        {"Label", &ZQ_View_Label::create},
        {"TextInput", &ZQ_View_TextInput::create},
        {"Header", &ZQ_View_Header::create},
        kitClass<ZQ_View_XY>(),
        kitClass<ZQ_View_MetaXY>(),
        kitClass<ZQ_View_MetaRange>(),
        kitClass<ZQ_View_MultiXY>(),
        kitClass<ZQ_View_Display>(),
        {"Scale4", &ZQ_View_Scale4::create},
        {"InfoDisplay", &ZQ_View_InfoDisplay::create},
        kitClass<ZQ_View_Button>(),
        kitClass<ZQ_View_Radio>(),
        {"StateButton", &ZQ_StateButton::Control::create},
        kitClass<ZQ_View_GSwitch>(),
        kitClass<ZQ_View_FaderBox>(),
        kitClass<ZQ_View_Slider>(),
        kitClass<ZQ_View_ControlLink>(),
        kitClass<ZQ_View_Knob>(),
        kitClass<ZQ_View_KnobInt>(),
        kitClass<ZQ_View_Rec_Knob>(),
        kitClass<ZQ_View_RadiusDial>(),
        kitClass<ZQ_View_SnapshotDial>(),
        {"Keyboard", &ZQ_View_Keyboard::create},
        {"KeyboardV2", &ZQ_View_KeyboardV2::create},
        kitClass<ZQ_View_RangeSlider>(),
        kitClass<ZQ_View_LayerSelector>(),
    };
    return classes;
}

const std::vector<ZQ_ControlTypeRecord>& ownTypes()
{
    static const std::vector<ZQ_ControlTypeRecord> types = {
        ZQ_View_MultiKnob::description.record(&ZQ_View_MultiKnob::create, int32_t(sizeof(ZQ_View_MultiKnob))),
    };
    return types;
}

void registerAll()
{
    for (const ControlClass& row : controlClasses())
        if (!ZQ_ViewMan::registerControlClass(row.typeName, row.factory))
            ZQ_STD::logPrintf("control class of an unknown type not registered: %s", row.typeName);
}

void registerOwnTypes()
{
    // The registrar outlives editors: a later one finds the types there already.
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    for (const ZQ_ControlTypeRecord& type : ownTypes())
        if (!registrar->findType(type.name)) registrar->registerControlType(type, type.typeId);
}
} // namespace ZQ_GuiControls

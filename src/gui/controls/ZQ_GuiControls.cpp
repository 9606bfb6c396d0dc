#include "gui/controls/ZQ_GuiControls.h"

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
#include "gui/controls/ZQ_View_NodeView.h"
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
#include "gui/controls/ZQ_View_TreeGraph.h"
#include "gui/controls/ZQ_View_ValueDisplay.h"
#include "gui/controls/ZQ_View_XY.h"

namespace ZQ_GuiControls
{
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        ZQ_kitClass<ZQ_View_ValueDisplay>(),
        ZQ_kitClass<ZQ_View_Hotspot>(),
        ZQ_kitClass<ZQ_View_Meter>(),
        ZQ_kitClass<ZQ_View_Grid>(),
        ZQ_kitClass<ZQ_View_EncoderRGB>(),
        ZQ_kitClass<ZQ_View_GraphicsPlotter>(),
        ZQ_kitClass<ZQ_View_Palette>(),
        ZQ_kitClass<ZQ_CompositeView>(),
        ZQ_kitClass<ZQ_View_TreeGraph>(),
        ZQ_kitClass<ZQ_View_NodeView>(),
        {"ColourView", &ZQ_View_ColourView::create},
        {"ShapeEditView", &ZQ_View_ShapeView::create},
        {"GraphicControl", &ZQ_ViewGraphicControl::create},
        {"Label", &ZQ_View_Label::create},
        {"TextInput", &ZQ_View_TextInput::create},
        {"Header", &ZQ_View_Header::create},
        ZQ_kitClass<ZQ_View_XY>(),
        ZQ_kitClass<ZQ_View_MetaXY>(),
        ZQ_kitClass<ZQ_View_MetaRange>(),
        ZQ_kitClass<ZQ_View_MultiXY>(),
        ZQ_kitClass<ZQ_View_Display>(),
        {"Scale4", &ZQ_View_Scale4::create},
        {"InfoDisplay", &ZQ_View_InfoDisplay::create},
        ZQ_kitClass<ZQ_View_Button>(),
        ZQ_kitClass<ZQ_View_Radio>(),
        {"StateButton", &ZQ_StateButton::Control::create},
        ZQ_kitClass<ZQ_View_GSwitch>(),
        ZQ_kitClass<ZQ_View_FaderBox>(),
        ZQ_kitClass<ZQ_View_Slider>(),
        ZQ_kitClass<ZQ_View_ControlLink>(),
        ZQ_kitClass<ZQ_View_Knob>(),
        ZQ_kitClass<ZQ_View_KnobInt>(),
        ZQ_kitClass<ZQ_View_Rec_Knob>(),
        ZQ_kitClass<ZQ_View_RadiusDial>(),
        ZQ_kitClass<ZQ_View_SnapshotDial>(),
        {"Keyboard", &ZQ_View_Keyboard::create},
        {"KeyboardV2", &ZQ_View_KeyboardV2::create},
        ZQ_kitClass<ZQ_View_RangeSlider>(),
        ZQ_kitClass<ZQ_View_LayerSelector>(),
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
    ZQ_registerControlClasses(controlClasses());
}

void registerOwnTypes()
{
    // The registrar outlives editors: a later one finds the types there already.
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    for (const ZQ_ControlTypeRecord& type : ownTypes())
        if (!registrar->findType(type.name)) registrar->registerControlType(type, type.typeId);
}
} // namespace ZQ_GuiControls

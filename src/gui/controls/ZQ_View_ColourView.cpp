#include "gui/controls/ZQ_View_ColourView.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t colourViewMaskColours = 0x2000;
constexpr int32_t maxWheelSteps = 300;
constexpr uint32_t layerShown = 1;
constexpr uint32_t layerUnused = 4;
constexpr uint32_t checkerBlack = 0x000000FFu;
constexpr uint32_t checkerWhite = 0xFFFFFFFFu;

const int32_t floatType[] = {1};
const ZQ_PortDefinition colourViewListenerPorts[] = {
    {0, "Red", 1, floatType},
    {1, "Green", 1, floatType},
    {2, "Blue", 1, floatType},
    {3, "Alpha", 1, floatType},
};
constexpr int32_t numComponents = int32_t(std::size(colourViewListenerPorts));
constexpr char colourViewSlotNames[1][32] = {"Background"};

float component(const ZQ_Colour& colour, int32_t port)
{
    switch (port)
    {
    case 0: return colour.getRed();
    case 1: return colour.getGreen();
    case 2: return colour.getBlue();
    default: return colour.getAlpha();
    }
}

void setComponent(ZQ_Colour& colour, int32_t port, float value)
{
    float rgba[4];
    colour.getRGBA(rgba);
    rgba[port] = value;
    colour.setRGBAFloat(rgba[0], rgba[1], rgba[2], rgba[3]);
}

uint32_t packedRGBA(const ZQ_Colour& colour)
{
    uint32_t packed = 0;
    for (int32_t port = 0; port < numComponents; ++port)
        packed = (packed << 8) | (uint32_t(int32_t(component(colour, port) * 255.0f)) & 0xFFu);
    return packed;
}

ZQ_ViewControl* findControl(ZQ_ViewMan* viewMan, const char* name)
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, name));
}
} // namespace

ZQ_View_ColourView::ZQ_View_ColourView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    setupControl(0, 0, nullptr, numComponents, colourViewListenerPorts, 1, colourViewSlotNames, 1,
                 colourViewSlotNames, false);
    acceptsWheel = true;
    nameAfterType(*this, "ColourView");
}

ZQ_ViewControl* ZQ_View_ColourView::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_ColourView(viewMan, bounds);
}

bool ZQ_View_ColourView::hasConnectedListener() const
{
    for (int32_t port = 0; port < numListenerPorts; ++port)
        if (getListener(port)) return true;
    return false;
}

void ZQ_View_ColourView::edit(ZQ_Colour* colour)
{
    editedColour = colour;
    setLabelText(colour ? colour->getName() : "no colour");
    validateColourChange();
    redraw();
}

void ZQ_View_ColourView::announce(ZQ_Colour* colour, bool toRequester)
{
    if (!hasConnectedListener() && !mainEditor) broadcastFollowColour(*this, int32_t(flagControl), colour);
    if (toRequester && requester) sendColourChosen(*requester, this, requestedIndex, colour);
}

void ZQ_View_ColourView::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_ColourChanged:
        if (data && data == editedColour) redraw();
        break;
    case ZQ_Message_ColourReply:
        if (auto* colour = dynamic_cast<ZQ_Colour*>(sender); colour && colourMenu >= 0)
        {
            ZQ_STD::logPrintf("Colour: %s", colour->getName());
            if (colour->isPersistent() && !colour->isElement())
            {
                viewMan->addMenuItem(colourMenu, commandColour, colour->getName(), nullptr, 0, colour);
                ZQ_STD::logPrintf("Mutable!");
            }
        }
        break;
    case ZQ_Message_ColourViewSelectColour:
        if (param < 0 && !hasConnectedListener() && !mainEditor) return;
        answerSelectColour(sender, param, static_cast<ZQ_Colour*>(data));
        break;
    case ZQ_Message_Destroyed:
        // A requester that goes is asked no more.
        if (sender && sender == requester) requester = nullptr;
        break;
    case ZQ_Message_TextInputDone:
        if (renamed && param == 0)
        {
            renamed->setName(renameText);
            if (renamed == editedColour) setLabelText(renamed->getName());
            redraw();
        }
        renamed = nullptr;
        break;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_ColourView::answerSelectColour(ZQ_Object* sender, int32_t index, ZQ_Colour* colour)
{
    if (index < 0)
    {
        // Another colour view changed its colour.
        if (colour && (colour->isPersistent() || !hasConnectedListener() || !mainEditor)) edit(colour);
        return;
    }
    requester = dynamic_cast<ZQ_ViewControl*>(sender);
    requestedIndex = index;
    ZQ_STD::logPrintf("%s ZQ_Message_ColourViewSelectColour for %s colour %d", getName(),
                      sender ? sender->getName() : "", int(index));
    if (colour)
        edit(colour);
    else if (index == 1)
    {
        editedColour = nullptr;
        setLabelText("no colour");
        redraw();
    }
}

void ZQ_View_ColourView::listenerValueChanged(int32_t port, const void* value)
{
    if (editedColour && value && port >= 0 && port < numComponents)
    {
        setComponent(*editedColour, port, *static_cast<const float*>(value));
        ZQ_STD::logPrintf("changing ColourProperty of %s", editedColour->getName());
        broadcastColourChanged(*this, editedColour);
        showStatus();
    }
    redraw();
}

void ZQ_View_ColourView::showStatus()
{
    if (!viewMan || !editedColour) return;
    char text[32];
    std::snprintf(text, sizeof text, "RGBA: %X", unsigned(packedRGBA(*editedColour)));
    viewMan->setEditStatus(editedColour->getName(), text);
}

void ZQ_View_ColourView::validateColourChange()
{
    if (!editedColour) return;
    ZQ_STD::logPrintf("validateColourChange()");
    // The controls this view listens to follow the colour.
    for (int32_t port = 0; port < numComponents; ++port)
        if (ZQ_ControlPort* provider = getListener(port); provider && provider->owner && provider->definition)
        {
            const float value = component(*editedColour, port);
            provider->owner->setParameterValue(provider->definition->portNumber, &value);
        }
    showStatus();
    broadcastColourChanged(*this, editedColour);
    if (mainEditor) layoutSliders();
}

void ZQ_View_ColourView::layoutSliders()
{
    const float w = bounds.w;
    const int32_t elements = editedColour->getNumElements();
    ZQ_ViewControl* parent = getParentControl();
    if (parent)
    {
        const ZQ_Rect& area = parent->getBounds();
        parent->growBy(0.0f, 0.0f, w + gridExtraWidth - area.w, float(elements) * w + gridExtraHeight - area.h, false);
    }
    growBy(0.0f, 0.0f, 0.0f, float(elements) * w - bounds.h, false);

    char sliderName[48];
    auto slider = [&](int32_t row, int32_t column) {
        std::snprintf(sliderName, sizeof sliderName, "*i*ColSlider_%d_%d", int(row + 1), int(column + 1));
        return findControl(viewMan, sliderName);
    };
    ZQ_ViewControl* pattern = findControl(viewMan, "*i*ColSlider_1_1");
    for (int32_t row = 0; row < elements; ++row)
    {
        auto* element = const_cast<ZQ_Colour*>(editedColour->getElement(row));
        if (!element)
        {
            ZQ_STD::logPrintf("no colour for gradient...");
            break;
        }
        if (!pattern) continue;
        for (int32_t column = 0; column < slidersPerRow; ++column)
        {
            ZQ_ViewControl* field = slider(row, column);
            if (!field && (field = pattern->clone(false, nullptr, 0.0f, 0.0f)))
            {
                field->setName(sliderName);
                field->moveBy(0.0f, float(row) * w + float(column) * sliderSpacing, false, false);
            }
            if (!field) continue;
            // Red, green and blue become hue, saturation and value in HSV mode.
            const int32_t code = hsvMode && column < 3 ? ZQ_View_EditMenus::componentHue + column : column;
            if (auto* editor = dynamic_cast<ZQ_View_EditMenus*>(field)) editor->bindColourComponent(this, element, code);
            field->setLayerMask(layerShown);
        }
    }
    for (int32_t row = elements; row < maxSliderRows; ++row)
        for (int32_t column = 0; column < slidersPerRow; ++column)
        {
            ZQ_ViewControl* field = slider(row, column);
            if (!field) break;
            if (auto* editor = dynamic_cast<ZQ_View_EditMenus*>(field))
                editor->bindColourComponent(nullptr, nullptr, column);
            field->setLayerMask(layerUnused);
        }
    if (parent && parent->isVisible()) parent->setVisible(true, allLayers, false);
}

void ZQ_View_ColourView::updateColourHSV()
{
    if (!editedColour) return;
    for (int32_t i = 0; i < editedColour->getNumElements(); ++i)
        if (auto* element = const_cast<ZQ_Colour*>(editedColour->getElement(i))) element->updateHSV();
}

void ZQ_View_ColourView::draw(ZQ_Context* context)
{
    if (!context) return;
    const ZQ_Rect inset{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    if (ZQ_Graphic* background = getGraphic(0))
        background->drawSimple(*context, bounds, 1.0f);
    else
    {
        // A checker shows through translucent colours.
        const float halfW = inset.w / 2.0f;
        const float halfH = inset.h / 2.0f;
        context->setColourRGBA(checkerBlack);
        context->fillRect(inset);
        context->setColourRGBA(checkerWhite);
        context->fillRect({inset.x, inset.y, halfW, halfH});
        context->fillRect({inset.x + halfW, inset.y + halfH, halfW, halfH});
    }
    for (ZQ_Colour* fill : {getColour(0), editedColour})
        if (fill)
        {
            context->setPaintColour(fill);
            context->fillRect(inset);
        }
}

bool ZQ_View_ColourView::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers == 0 && (!hasConnectedListener() || mainEditor))
    {
        hsvMode = !hsvMode;
        updateColourHSV();
        validateColourChange();
        if (editedColour)
        {
            broadcastFollowColour(*this, int32_t(flagControl), editedColour);
            return false;
        }
    }
    showColourMenu(point);
    return true;
}

void ZQ_View_ColourView::showColourMenu(ZQ_Point point)
{
    if (!viewMan) return;
    viewMan->beginMenu(this, point, 0);
    viewMan->addMenuItem(0, commandColour, "create new Colour", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, ZQ_Menu::code(commandSpecific, subNewGradient), "create new Gradient", nullptr, 0,
                         nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    if (editedColour)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Duplicate %s", editedColour->getName());
        viewMan->addMenuItem(0, ZQ_Menu::code(commandSpecific, subDuplicate), text, nullptr,
                             ZQ_Menu::flagCopiedText, nullptr);
        std::snprintf(text, sizeof text, "Rename %s", editedColour->getName());
        viewMan->addMenuItem(0, ZQ_Menu::code(commandSpecific, subRename), text, nullptr,
                             ZQ_Menu::flagCopiedText, nullptr);
        if (editedColour->isGradient())
            viewMan->addMenuItem(0, ZQ_Menu::code(commandSpecific, subAddElement), "add Gradient Element",
                                 nullptr, 0, nullptr);
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    }
    // The persistent colours add themselves (message 57).
    int32_t menu = 0;
    colourMenu = menu;
    broadcast(colourViewMaskColours, ZQ_Message_CallBack, ZQ_Message_ColourReply, &menu);
    colourMenu = -1;
    viewMan->showMenu(0, 0);
}

ZQ_Colour* ZQ_View_ColourView::steppedColour(ZQ_Colour* from, int32_t amount) const
{
    ZQ_Colour* first = viewMan ? viewMan->findColour(nullptr) : nullptr;
    if (!from) return first;
    ZQ_Colour* found = nullptr;
    if (amount >= 1)
        found = dynamic_cast<ZQ_Colour*>(from->getNext());
    else
        for (ZQ_Colour* c = first; c && !found; c = dynamic_cast<ZQ_Colour*>(c->getNext()))
            if (c->getNext() == from) found = c;
    // Past either end the list starts again at its first colour.
    return found ? found : first;
}

void ZQ_View_ColourView::mouseWheel(int32_t amount, int32_t)
{
    ZQ_Colour* colour = editedColour;
    // Main editors skip the colours of included scripts.
    for (int32_t steps = 0; amount != 0 && steps < maxWheelSteps; ++steps)
    {
        colour = steppedColour(colour, amount);
        if (!mainEditor || !colour || colour->isPersistent()) break;
    }
    edit(colour);
    if (colour && !hasConnectedListener()) broadcastFollowColour(*this, int32_t(flagControl), colour);
}

bool ZQ_View_ColourView::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, ZQ_Menu::code(commandSpecific, subMainEditor), "MainEditor", nullptr,
                         ZQ_Menu::flagCheckable | (mainEditor ? ZQ_Menu::flagChecked : 0u), nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_ColourView::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry)
    {
        const int32_t command = entry->value & 0xFFFF;
        const int32_t subCommand = entry->value >> 16;
        if (menuType == ZQ_ViewMan::editMenuType)
        {
            if (command == commandSpecific && subCommand == subMainEditor) mainEditor = !mainEditor;
        }
        else if (command == commandColour)
        {
            auto* colour = static_cast<ZQ_Colour*>(entry->userData);
            if (!colour && viewMan)
            {
                colour = new ZQ_Colour(viewMan, nullptr);
                viewMan->addColour(colour);
            }
            editedColour = colour;
            updateColourHSV();
            edit(colour);
            announce(colour, true);
        }
        else if (command == commandSpecific)
            specificCommand(subCommand);
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

ZQ_Colour* ZQ_View_ColourView::addStop(ZQ_Colour* gradient)
{
    auto* stop = new ZQ_Colour(viewMan, nullptr);
    gradient->add(stop);
    stop->setLocation(1.0f);
    stop->setElement(true);
    return stop;
}

void ZQ_View_ColourView::specificCommand(int32_t subCommand)
{
    if (!viewMan) return;
    switch (subCommand)
    {
    case subRename:
        if (!editedColour) return;
        renamed = editedColour;
        std::snprintf(renameText, sizeof renameText, "%s", editedColour->getName());
        viewMan->startTextInput(this, nameInputMode, renameText, nullptr);
        return;
    case subNewGradient:
    {
        auto* gradient = new ZQ_Colour(viewMan, "GRADIENT");
        viewMan->addColour(gradient);
        gradient->setRGBAFloat(1.0f, 1.0f, 1.0f, 1.0f);
        addStop(gradient);
        editedColour = gradient;
        updateColourHSV();
        edit(gradient);
        announce(gradient, false);
        return;
    }
    case subAddElement:
        if (!editedColour) return;
        ZQ_STD::logPrintf("adding colour %s to %s", addStop(editedColour)->getName(), editedColour->getName());
        updateColourHSV();
        edit(editedColour);
        return;
    case subDuplicate:
    {
        if (!editedColour) return;
        ZQ_STD::logPrintf("DUPLICATED COLOUR");
        auto* copy = new ZQ_Colour(*editedColour, viewMan);
        ZQ_STD::logPrintf("-> %s", copy->getName());
        viewMan->addColour(copy);
        editedColour = copy;
        updateColourHSV();
        edit(copy);
        if (requester) sendColourChosen(*requester, this, requestedIndex, copy);
        return;
    }
    default:
        return;
    }
}

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_ColourView::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_ColourView::readEditedColour, &ZQ_View_ColourView::writeEditedColour>(
        "editColour", Place::withControl),
    ZQ_Property::flag<&ZQ_View_ColourView::mainEditor>("MainEditor", Place::withControl, "YES", nullptr,
                                                       ZQ_Property::Match::anyLine),
};
const ZQ_PropertyTable ZQ_View_ColourView::properties{propertyRows};

void ZQ_View_ColourView::readEditedColour(const ZQ_PropertyLine& line)
{
    editedColour = line.value && viewMan ? viewMan->findColour(line.value) : nullptr;
}

void ZQ_View_ColourView::writeEditedColour(ZQ_PropertyWriter& out) const
{
    out.reference("editColour", 0, editedColour);
}

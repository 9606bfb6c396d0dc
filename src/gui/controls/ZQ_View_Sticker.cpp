#include "gui/controls/ZQ_View_Sticker.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_Font.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "gui/graphics/ZQ_PngGraphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
constexpr char stickerTypeName[] = "Sticker";
constexpr int32_t stickerTextTypes[] = {ZQ_PARAM_TEXT};
constexpr int32_t stickerValueTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_FLOAT};
constexpr ZQ_PortDefinition stickerPorts[] = {
    {0, "Text", 1, stickerTextTypes},
    {1, "Sticker Image Name", 1, stickerTextTypes},
    {2, "Sticker Position X", 2, stickerValueTypes},
    {3, "Sticker Position Y", 2, stickerValueTypes},
};
constexpr char stickerColours[1][32] = {"Text"};
constexpr char stickerGraphics[2][32] = {"Sticker Background Ani", "Custom Image Missing FB"};
constexpr int32_t editTextLength = 32;
constexpr float dragInvalidation = 50.0f;
constexpr float timerInvalidation = 20.0f;

// Where a drag started, for every sticker of the process.
struct DragStart
{
    ZQ_Point point;
    ZQ_Rect bounds;
};
DragStart dragStart;

int32_t stickerCode(int32_t entry)
{
    return entry * 65536 + ZQ_View_Sticker::commandOwn;
}

// At most size - 1 bytes of the text, terminated; the text is not read beyond them.
void copyText(char* target, size_t size, const char* text)
{
    if (size == 0) return;
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length > 0) std::memmove(target, text, length);
    target[length] = '\0';
}

// A dragged position along one axis: inside the parent's extent, the far edge winning.
float keepInside(float wanted, float size, float start, float extent)
{
    float placed = std::max(wanted, start);
    if (placed + size > start + extent) placed = start + extent - size;
    return placed;
}

bool hasDotDot(const char* text)
{
    return text && std::strstr(text, "..") != nullptr;
}
} // namespace

ZQ_View_Sticker::ZQ_View_Sticker(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_FontControl(viewMan, bounds)
{
    nameAfterType(*this, stickerTypeName);
    factory = &create;
    setupControl(0, int32_t(std::size(stickerPorts)), stickerPorts, 0, nullptr, 1, stickerColours, 2,
                 stickerGraphics, true);
    if (ZQ_Colour* black = viewMan ? viewMan->findColour("black") : nullptr) colours[0] = black;
    copyText(displayText, sizeof displayText, getName());
}

ZQ_ViewControl* ZQ_View_Sticker::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Sticker(viewMan, bounds);
}

const char* ZQ_View_Sticker::getControlType() const
{
    return stickerTypeName;
}

void ZQ_View_Sticker::setText(const char* text)
{
    copyText(displayText, sizeof displayText, text);
    redraw();
}

std::string ZQ_View_Sticker::imageTitle(const char* fileName)
{
    std::string title = fileName ? fileName : "";
    const size_t underscore = title.find('_');
    if (underscore != std::string::npos && underscore + 1 < title.size() &&
        std::all_of(title.begin(), title.begin() + std::ptrdiff_t(underscore),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        title.erase(0, underscore + 1);
    if (const size_t dot = title.rfind('.'); dot != std::string::npos) title.erase(dot);
    return title;
}

bool ZQ_View_Sticker::isMultiBackground() const
{
    const ZQ_Graphic* graphic = background();
    return graphic && std::strcmp(graphic->getTypeName(), "multi") == 0;
}

int32_t ZQ_View_Sticker::countImages() const
{
    const ZQ_Graphic* graphic = background();
    if (!graphic) return 0;
    if (const auto* strip = dynamic_cast<const ZQ_MultiFrameGraphic*>(graphic); strip && isMultiBackground())
        return strip->getFrameCount();
    ZQ_STD::logPrintf("that's totally the wrong graphic type (%s)!", graphic->getTypeName());
    return 0;
}

ZQ_Tree* ZQ_View_Sticker::frameNode(int32_t index) const
{
    if (!isMultiBackground() || index < 0) return nullptr;
    ZQ_Tree* node = background()->getFirstChild();
    for (int32_t i = 0; node && i < index; ++i)
        node = node->getNext();
    return node;
}

ZQ_PngGraphic* ZQ_View_Sticker::frame(int32_t index) const
{
    return dynamic_cast<ZQ_PngGraphic*>(frameNode(index));
}

ZQ_ViewControl* ZQ_View_Sticker::parentPane() const
{
    return dynamic_cast<ZQ_View_Pane*>(getParentControl());
}

void ZQ_View_Sticker::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portText && parameter)
    {
        const int32_t capacity = int32_t(parameter->maxValue);
        if (capacity > textCapacity && capacity > shortCapacity) longText.assign(size_t(capacity), '\0');
        textCapacity = capacity;
    }
    ZQ_FontControl::connectParameterPort(port, parameter);
}

void ZQ_View_Sticker::sendImageName(const char* fileName)
{
    char name[textSize];
    copyText(name, sizeof name, fileName);
    ParameterValueSet(portImageName, name);
}

void ZQ_View_Sticker::selectImageByName(const char* fileName)
{
    if (!isMultiBackground()) return;
    const int32_t count = countImages();
    for (int32_t i = 0; i < count; ++i)
        if (ZQ_PngGraphic* image = frame(i); image && std::strcmp(image->getFileName(), fileName) == 0)
        {
            imageIndex = i;
            return;
        }
    imageIndex = -1;
    if (*fileName) return;
    for (int32_t i = 0; i < count; ++i)
    {
        ZQ_PngGraphic* image = frame(i);
        if (!image) continue;
        if (!image->ensureLoaded())
        {
            imageIndex = i;
            return;
        }
        ZQ_STD::logPrintf("Background Image %s can not be loaded, will skip this one and try next image\n",
                          image->getFileName());
    }
}

void ZQ_View_Sticker::setParameterValue(int32_t port, const void* value)
{
    if (!value) return;
    switch (port)
    {
    case portText:
    {
        const auto* text = static_cast<const char*>(value);
        if (text == displayText) break;
        if (isLongText())
        {
            // The text may be the buffer itself, as when an edit of it ends.
            const std::string given(text, strnlen(text, longText.size()));
            std::fill(longText.begin(), longText.end(), '\0');
            copyText(longText.data(), longText.size(), given.c_str());
            ZQ_STD::logPrintf("%s new paramLongText: '%s'\n", getName(), longText.data());
        }
        else
            copyText(displayText, size_t(std::clamp(textCapacity, 1, textSize)), text);
        break;
    }
    case portImageName:
    {
        char name[textSize];
        copyText(name, sizeof name, static_cast<const char*>(value));
        if (background()) selectImageByName(name);
        break;
    }
    case portX:
    case portY:
    {
        const float given = *static_cast<const float*>(value);
        if (given == -1.0f) break;
        const ZQ_ViewControl* pane = parentPane();
        if (port == portX)
            moveBy(given + (pane ? pane->getBounds().x : 0.0f) - bounds.x, 0.0f, false, false);
        else
            moveBy(0.0f, given + (pane ? pane->getBounds().y : 0.0f) - bounds.y, false, false);
        break;
    }
    default: break;
    }
    redraw();
}

void ZQ_View_Sticker::timer()
{
    if (viewMan)
    {
        const ZQ_Rect grown{bounds.x - timerInvalidation, bounds.y - timerInvalidation,
                            bounds.w + 2 * timerInvalidation, bounds.h + 2 * timerInvalidation};
        viewMan->invalidateRect(&grown);
    }
    if (ports[portX].parameter && ports[portY].parameter)
    {
        const auto* px = static_cast<const float*>(getParameterValuePtr(portX));
        const auto* py = static_cast<const float*>(getParameterValuePtr(portY));
        ZQ_ViewControl* pane = parentPane();
        if (px && py && *px != -1.0f && *py != -1.0f)
        {
            ZQ_STD::logPrintf("ZQ_View_Sticker::timer x: %f, y: %f offset", double(*px), double(*py));
            const ZQ_Point origin = pane ? ZQ_Point{pane->getBounds().x, pane->getBounds().y} : ZQ_Point{};
            moveBy(*px + origin.x - bounds.x, *py + origin.y - bounds.y, false, false);
        }
        if (pane)
        {
            const ZQ_Rect& p = pane->getBounds();
            ZQ_STD::logPrintf("parentBounds %f, %f absoluteBounds %f, %f", double(p.x), double(p.y),
                              double(bounds.x), double(bounds.y));
            // The left and top edges win over the right and bottom ones.
            const float x = std::max(std::min(bounds.x, p.x + p.w - bounds.w), p.x);
            const float y = std::max(std::min(bounds.y, p.y + p.h - bounds.h), p.y);
            moveBy(x - bounds.x, y - bounds.y, false, false);
        }
        placed = true;
        setVisible(true, layerMask, false);
        setTimerActive(false);
    }
    if (!movable) setTimerActive(false);
}

void ZQ_View_Sticker::keepHidden(uint32_t mask)
{
    if (mask & layerMask)
    {
        takeOwnVisibility(false, mask);
        if (ZQ_ViewControl* child = getFirstChildControl()) child->setVisible(false, allLayers, true);
    }
    redraw();
}

void ZQ_View_Sticker::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    if (isEditing() || !movable || placed || !siblingsToo)
    {
        ZQ_FontControl::setVisible(show, mask, siblingsToo);
        return;
    }
    keepHidden(mask);
    for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
        sibling->setVisibleAsSibling(show, mask);
}

void ZQ_View_Sticker::setVisibleAsSibling(bool show, uint32_t mask)
{
    if (isEditing() || !movable || placed)
        ZQ_FontControl::setVisibleAsSibling(show, mask);
    else
        keepHidden(mask);
}

void ZQ_View_Sticker::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_TextInputDone)
    {
        if (isEditing())
            redraw();
        else if (ports[portText].parameter)
        {
            if (isLongText())
                ParameterValueSet(portText, longText.data());
            else
            {
                editBuffer[std::clamp(textCapacity - 1, 0, textSize - 1)] = '\0';
                ParameterValueSet(portText, editBuffer);
            }
        }
        return;
    }
    if (message == ZQ_Message_PresetChanged) redraw();
    ZQ_FontControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_Sticker::mouseDoubleClick(ZQ_Point, int32_t modifiers)
{
    if (!viewMan) return;
    if (isEditing())
    {
        viewMan->startTextInput(this, editTextLength, displayText, nullptr);
        return;
    }
    if ((modifiers & modifierSecondary) || !textEditable || !ports[portText].parameter) return;
    if (isLongText())
    {
        viewMan->startTextInput(this, int32_t(longText.size()), longText.data(), nullptr);
        return;
    }
    const int32_t capacity = std::clamp(textCapacity, 1, textSize);
    copyText(editBuffer, size_t(capacity), displayText);
    viewMan->startTextInput(this, capacity, editBuffer, nullptr);
}

bool ZQ_View_Sticker::openImageMenu(ZQ_Point point)
{
    viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
    const int32_t count = isMultiBackground() ? countImages() : 0;
    const ZQ_PngGraphic* shown = frame(imageIndex);
    const std::string current = shown ? shown->getFileName() : "";
    for (int32_t i = 0; i < std::min(count, maxMenuImages); ++i)
    {
        ZQ_PngGraphic* image = frame(i);
        if (!image)
        {
            const auto* other = dynamic_cast<const ZQ_GuiObject*>(frameNode(i));
            ZQ_STD::logPrintf("not a png? how did %s get here?", other ? other->getName() : "");
            continue;
        }
        std::string title = imageTitle(image->getFileName());
        if (image->ensureLoaded()) title += " (Format Error)";
        char* text = menuTexts[size_t(i)].data();
        copyText(text, menuTextSize, title.c_str());
        const bool checked = !current.empty() && current == image->getFileName();
        viewMan->addMenuItem(0, stickerCode(entryFirstImage + i), text, nullptr,
                             ZQ_Menu::flagCheckable | (checked ? ZQ_Menu::flagChecked : 0u), nullptr);
    }
    if (imageCustomizable)
    {
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
        viewMan->addMenuItem(0, stickerCode(entryOpenFolder), "Open custom folder.. ", nullptr,
                             ZQ_Menu::flagCheckable, nullptr);
    }
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Sticker::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if ((modifiers & modifierSecondary) && background() && viewMan) return openImageMenu(point);
    if (movable)
    {
        dragStart = {point, bounds};
        redraw();
    }
    return true;
}

void ZQ_View_Sticker::mouseDrag(ZQ_Point point, int32_t)
{
    if (!movable) return;
    ZQ_ViewControl* parent = getParentControl();
    if (!parent)
    {
        ZQ_STD::logPrintf("ZQ_View_Sticker::mouseDrag: NOOO parent pane??? :-o?");
        return;
    }
    const ZQ_Rect& p = parent->getBounds();
    const ZQ_Rect& start = dragStart.bounds;
    const float x = keepInside(std::floor(point.x - dragStart.point.x + 0.5f) + start.x, start.w, p.x, p.w);
    const float y = keepInside(std::floor(point.y - dragStart.point.y + 0.5f) + start.y, start.h, p.y, p.h);
    moveBy(x - bounds.x, y - bounds.y, false, false);
    if (viewMan)
    {
        const float grow = dragInvalidation * viewMan->getGUIScale();
        const ZQ_Rect area{bounds.x - grow, bounds.y - grow, bounds.w + 2 * grow, bounds.h + 2 * grow};
        viewMan->invalidateRect(&area);
    }
    const bool inPane = parentPane() != nullptr;
    const float relativeX = bounds.x - (inPane ? p.x : 0.0f);
    const float relativeY = bounds.y - (inPane ? p.y : 0.0f);
    ParameterValueSet(portX, &relativeX);
    ParameterValueSet(portY, &relativeY);
}

void ZQ_View_Sticker::wheelToNextLoadable(int32_t steps)
{
    const int32_t highest = std::clamp(imageCount - 1, 0, maxMenuImages);
    int32_t direction = std::clamp(steps, -1, 1);
    int32_t candidate = imageIndex;
    for (int32_t attempt = 0; attempt <= maxMenuImages; ++attempt)
    {
        candidate = std::clamp(candidate + direction, 0, highest);
        if (candidate == imageIndex) return;
        if (!isMultiBackground()) continue;
        ZQ_PngGraphic* image = frame(candidate);
        if (!image || image->ensureLoaded())
        {
            if (candidate == highest)
                direction = -1;
            else if (candidate == 0)
                direction = 1;
            continue;
        }
        sendImageName(image->getFileName());
        return;
    }
}

void ZQ_View_Sticker::mouseWheel(int32_t amount, int32_t)
{
    if (!ports[portImageName].parameter) return;
    if (viewMan) viewMan->setWheelControl(this, ZQ_ViewMan::wheelTicks);
    wheelToNextLoadable(amount);
}

void ZQ_View_Sticker::draw(ZQ_Context* context)
{
    context->setFont(font);
    context->setFontSize(fontSize);
    const ZQ_Rect& b = getBounds();
    ZQ_Graphic* graphic = background();
    if (graphic && imageIndex != -1)
    {
        bool cut = false;
        if (graphic != lastBackground) imageCount = countImages();
        if (imageIndex >= imageCount)
        {
            imageIndex = imageCount - 1;
            cut = true;
        }
        if (imageIndex < 0)
        {
            if (ZQ_Graphic* missing = fallback()) missing->drawSimple(*context, b, 1.0f);
            return;
        }
        // The stored name follows a new background or an index cut to its frames.
        if ((cut || graphic != lastBackground) && isMultiBackground())
            if (ZQ_PngGraphic* image = frame(imageIndex)) sendImageName(image->getFileName());
        lastBackground = graphic;
        graphic->drawSimple(*context, b, imageCount > 1 ? float(imageIndex) / float(imageCount - 1) : 0.0f);
    }
    else if (ZQ_Graphic* missing = fallback())
        missing->drawSimple(*context, b, 1.0f);

    if (ZQ_Colour* text = getColour(0))
        context->setPaintColour(text);
    else
        context->setColour(0, 0, 0, 1);
    const ZQ_Rect area{b.x + textOffsetX, b.y + textOffsetY + fontVOffset, b.w, b.h};
    if (isLongText())
        context->drawTextBlock(longText.data(), area, fontAlignment, std::floor(fontSize * 1.5f));
    else
        context->drawText(displayText, area, fontAlignment, fontVAlignment);
}

bool ZQ_View_Sticker::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!asPopup || !viewMan) return true;
    viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
    viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    ZQ_FontControl::buildEditMenu(point, false);
    auto checkable = [this](int32_t entry, const char* text, bool on)
    {
        viewMan->addMenuItem(0, stickerCode(entry), text, nullptr,
                             ZQ_Menu::flagCheckable | (on ? ZQ_Menu::flagChecked : 0u), nullptr);
    };
    checkable(entryMovable, "movable", movable);
    checkable(entryTextEditable, "text editable", textEditable);
    checkable(entryShowOpenFolder, "show open folder", imageCustomizable);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    checkable(entryAlignLeft, "align left", fontAlignment == 0);
    checkable(entryAlignLeft + 1, "align center", fontAlignment == 1);
    checkable(entryAlignLeft + 2, "align right", fontAlignment == 2);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_Sticker::openImageFolder()
{
    ZQ_Graphic* graphic = background();
    const std::optional<std::filesystem::path> images = viewMan ? viewMan->getPath(ZQ_ViewMan::pathImages)
                                                                 : std::nullopt;
    if (!isMultiBackground() || !images) return;
    const char* pathName = viewMan->getGraphicPathName(graphic->getPath());
    // Only a folder below the images folder is opened.
    if (hasDotDot(pathName) || hasDotDot(graphic->getName()))
    {
        ZQ_STD::logPrintf("%s: not opening the image folder of %s", getName(), graphic->getName());
        return;
    }
    const std::filesystem::path folder = *images / pathName / graphic->getName();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
    {
        ZQ_STD::logPrintf("%s: no image folder %s", getName(), folder.string().c_str());
        return;
    }
    viewMan->performCommand(ZQ_FourCC("_dir"), folder.string().c_str(), 0);
}

bool ZQ_View_Sticker::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType != ZQ_ViewMan::editMenuType || (entry->value & 0xFFFF) != commandOwn)
        return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
    const int32_t sub = entry->value >> 16;
    switch (sub)
    {
    case entryMovable: movable = !movable; break;
    case entryTextEditable: textEditable = !textEditable; break;
    case entryShowOpenFolder: imageCustomizable = !imageCustomizable; break;
    case entryAlignLeft:
    case entryAlignLeft + 1:
    case entryAlignLeft + 2: setFontAlignment(sub - entryAlignLeft); break;
    case entryOpenFolder: openImageFolder(); break;
    default:
        if (sub < entryFirstImage) break;
        if (const int32_t index = sub - entryFirstImage; index < imageCount)
        {
            if (ZQ_PngGraphic* image = frame(index))
            {
                char name[textSize];
                copyText(name, sizeof name, image->getFileName());
                if (image->ensureLoaded())
                {
                    ZQ_STD::logPrintf("the image %s has failed to load. we should do something about it.", name);
                    return true;
                }
                sendImageName(name);
            }
            imageIndex = index;
            redraw();
        }
        break;
    }
    return true;
}

using Place = ZQ_Property::Place;

// Its own lines, the font line among them, come before the records.
const ZQ_PropertyRow ZQ_View_Sticker::propertyRows[] = {
    ZQ_Property::flag<&ZQ_View_Sticker::movable>("movable", Place::beforeRecords, "YES"),
    ZQ_Property::flag<&ZQ_View_Sticker::textEditable>("textEditable", Place::beforeRecords, "YES"),
    ZQ_Property::number<&ZQ_View_Sticker::textOffsetX>("textOffsetX", Place::beforeRecords, "%f")
        .unless(0)
        .zeroUnlessScanned()
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_Sticker::textOffsetY>("textOffsetY", Place::beforeRecords, "%f")
        .unless(0)
        .zeroUnlessScanned()
        .libraryScan(),
    ZQ_Property::flag<&ZQ_View_Sticker::imageCustomizable>("imageCustomizable", Place::beforeRecords, "YES"),
    ZQ_Property::include(ZQ_FontControl::fontLine),
    ZQ_Property::include(ZQ_FontControl::textRecords),
    ZQ_Property::record<&ZQ_View_Sticker::textOffsetX>("Text Offset X", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_Sticker::textOffsetY>("Text Offset Y", -100, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_Sticker::textEditable>("Text Editable", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Sticker::movable>("Movable", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_Sticker::imageCustomizable>("Image Customizable", 0, 1, 0, 1),
    ZQ_Property::line<&ZQ_View_Sticker::readTextAlignment>("stickerTextAlignment"),
    ZQ_Property::line<&ZQ_View_Sticker::readTextVAlignment>("stickerTextVAlignment"),
    ZQ_Property::line<&ZQ_View_Sticker::readTextSize>("displayTextSize"),
    ZQ_Property::line<&ZQ_View_Sticker::readTextVOffset>("displayTextVOffset"),
};
const ZQ_PropertyTable ZQ_View_Sticker::properties{propertyRows};

void ZQ_View_Sticker::readTextAlignment(const ZQ_PropertyLine& line)
{
    if (line.value) setFontAlignment(std::atoi(line.value));
}

void ZQ_View_Sticker::readTextVAlignment(const ZQ_PropertyLine& line)
{
    if (line.value) setFontVAlignment(std::atoi(line.value));
}

void ZQ_View_Sticker::readTextSize(const ZQ_PropertyLine& line)
{
    if (line.value) setFontSize(float(std::atof(line.value)));
}

void ZQ_View_Sticker::readTextVOffset(const ZQ_PropertyLine& line)
{
    if (line.value) setFontVOffset(float(std::atof(line.value)));
}

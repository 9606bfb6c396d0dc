#include "gui/core/ZQ_FontControl.h"

#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_Font.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"

#include <cstring>
#include <system_error>

namespace
{
// The process-wide font list (the head owns the fonts after it) and the font controls using it.
ZQ_Font* firstFont = nullptr;
int32_t fontControlCount = 0;

constexpr char horizontalNames[][ZQ_ViewProperty::nameSize] = {"left", "center", "right", ""};
constexpr char verticalNames[][ZQ_ViewProperty::nameSize] = {"top", "center", "bottom", ""};

// The sizes the "Font Size" submenu offers; entries carry a pointer to theirs.
struct MenuFontSize
{
    float size;
    const char* label;
};
constexpr MenuFontSize menuFontSizes[] = {{6, "6px"},   {7, "7px"},   {8, "8px"},   {9, "9px"},   {10, "10px"},
                                          {11, "11px"}, {12, "12px"}, {13, "13px"}, {14, "14px"}, {18, "18px"},
                                          {22, "22px"}, {28, "28px"}, {36, "36px"}, {48, "48px"}, {72, "72px"}};
constexpr int32_t commandFont = 19;
constexpr int32_t commandFontSize = commandFont | (1 << 16);
constexpr uint32_t fontEntryFlags = ZQ_Menu::flagCheckable | ZQ_Menu::flagForSelection;

uint32_t fontEntryFlagsWhen(bool current)
{
    return fontEntryFlags | (current ? ZQ_Menu::flagChecked : 0u);
}

void appendFont(ZQ_Font* font)
{
    if (firstFont)
        firstFont->addSibling(font);
    else
        firstFont = font;
}
} // namespace

ZQ_FontControl::ZQ_FontControl(ZQ_ViewMan* owner, const ZQ_Rect& bounds) : ZQ_ViewControl(owner, bounds)
{
    if (owner)
    {
        fontAlignment = owner->getIntPreference("Font", "FontAlignment", 0, 1, 0);
        fontVAlignment = owner->getIntPreference("Font", "FontVAlignment", 0, 1, 0);
        fontSize = owner->getFloatPreference("Font", "FontSize", 0, 9.0f, 0);
        fontVOffset = owner->getFloatPreference("Font", "FontVOffset", 0, -2.0f, 0);
    }
    if (fontControlCount == 0)
    {
        const std::optional<std::filesystem::path> folder =
            owner ? owner->getPath(ZQ_ViewMan::pathFonts) : std::nullopt;
        if (folder)
        {
            delete firstFont;
            firstFont = nullptr;
            loadFontList(*folder, 0);
        }
        else
            ZQ_STD::logPrintf(
                "ERROR(ZQ_FontControl::ZQ_FontControl): Could not create font list, no font path set.");
    }
    ++fontControlCount;
}

ZQ_FontControl::~ZQ_FontControl()
{
    if (--fontControlCount == 0)
    {
        delete firstFont;
        firstFont = nullptr;
    }
}

void ZQ_FontControl::loadFontList(const std::filesystem::path& folder, int32_t depth)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        std::error_code kind;
        if (entry->is_directory(kind))
        {
            if (depth < maxFolderDepth) loadFontList(entry->path(), depth + 1);
        }
        else if (entry->is_regular_file(kind) && entry->path().extension() == ".ttf")
            appendFont(new ZQ_Font(entry->path()));
    }
}

ZQ_Font* ZQ_FontControl::getFirstFont()
{
    return firstFont;
}

int32_t ZQ_FontControl::getInstanceCount()
{
    return fontControlCount;
}

const ZQ_PropertyRow ZQ_FontControl::fontLineRows[] = {
    ZQ_Property::line<&ZQ_FontControl::readFont, &ZQ_FontControl::writeFont>("font", ZQ_Property::Place::beforeRecords),
};
const ZQ_PropertyTable ZQ_FontControl::fontLine{fontLineRows};

const ZQ_PropertyRow ZQ_FontControl::textRecordRows[] = {
    ZQ_Property::record<&ZQ_FontControl::fontSize>("FontSize", 7.0f, 100.0f, 9.0f, 1.0f),
    ZQ_Property::record<&ZQ_FontControl::fontVOffset>("FontVOffset", -20.0f, 20.0f, -2.0f, 1.0f),
    ZQ_Property::record<&ZQ_FontControl::fontAlignment>("FontAlignment", 0.0f, 2.0f, 1.0f, 1.0f, horizontalNames),
    ZQ_Property::record<&ZQ_FontControl::fontVAlignment>("FontVAlignment", 0.0f, 2.0f, 1.0f, 1.0f, verticalNames),
};
const ZQ_PropertyTable ZQ_FontControl::textRecords{textRecordRows};

const ZQ_PropertyRow ZQ_FontControl::propertyRows[] = {
    ZQ_Property::include(fontLine),
    ZQ_Property::include(textRecords),
};
const ZQ_PropertyTable ZQ_FontControl::properties{propertyRows};

void ZQ_FontControl::readFont(const ZQ_PropertyLine& line)
{
    ZQ_Font* found = line.value ? dynamic_cast<ZQ_Font*>(findNamedNode(firstFont, line.value)) : firstFont;
    setFont(found);
    if (!font) ZQ_STD::logPrintf("%s - Font unavailable: %s", getName(), line.value ? line.value : "");
}

void ZQ_FontControl::writeFont(ZQ_PropertyWriter& out) const
{
    out.reference("font", 0, font);
}

void ZQ_FontControl::copyAttributesTo(ZQ_ViewControl* clone)
{
    auto* copy = dynamic_cast<ZQ_FontControl*>(clone);
    if (!copy) return;
    copy->setFontAlignment(fontAlignment);
    copy->setFontVAlignment(fontVAlignment);
    copy->setFontSize(fontSize);
    copy->setFontVOffset(fontVOffset);
    copy->setFont(font);
}

bool ZQ_FontControl::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    const int32_t fontMenu = viewMan->addSubMenu(0, "Font", nullptr, false);
    for (ZQ_Tree* node = firstFont; node; node = node->getNext())
    {
        auto* listed = dynamic_cast<ZQ_Font*>(node);
        if (!listed) continue;
        ZQ_STD::logPrintf("inserting %s", listed->getName());
        viewMan->addMenuItem(fontMenu, commandFont, listed->getName(), nullptr, fontEntryFlagsWhen(listed == font),
                             listed);
    }
    const int32_t sizeMenu = viewMan->addSubMenu(0, "Font Size", nullptr, false);
    for (const MenuFontSize& entry : menuFontSizes)
        viewMan->addMenuItem(sizeMenu, commandFontSize, entry.label, nullptr, fontEntryFlagsWhen(entry.size == fontSize),
                             const_cast<float*>(&entry.size));
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_FontControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType != ZQ_ViewMan::editMenuType || (entry->value & 0xFFFF) != commandFont)
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    if ((entry->value >> 16) == 1)
    {
        const float chosenSize = entry->userData ? *static_cast<const float*>(entry->userData) : fontSize;
        setFontSize(chosenSize);
        ZQ_STD::logPrintf("oi, %s FontSize %f - %f", getName(), double(fontSize), double(chosenSize));
        redraw();
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    }
    setFont(static_cast<ZQ_Font*>(entry->userData));
    redraw();
    return true;
}

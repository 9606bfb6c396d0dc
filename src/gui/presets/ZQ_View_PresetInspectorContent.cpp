// The preset inspector's content: the labels and sections built in one stack, and what they show of the
// current preset.
#include "gui/presets/ZQ_View_PresetInspector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_View_Label.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/PresetRecord.h"
#include "presets/database/ZQ_BrowserPath.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <cstring>

namespace
{
using ZQ_StateButton::Control;

constexpr const char* sectionGroupNames[3] = {"Categories", "Features", "Character"};
// What the tag pane calls the three groups, as the inspector's ports do: one naming for the user.
constexpr const char* sectionHeadings[3] = {"Category", "Features", "Character"};
// The forms of a tag's name: its own, and its first other name.
constexpr int plainTagName = 0;
constexpr int otherTagName = 2;
// The "PCore" parameters of the meta kinds 0 to 8.
constexpr const char* metaKeys[9] = {nullptr, "MetaA", nullptr, "MetaD", "MetaH", "MetaCat", "MetaF", "MetaCha", "MetaB"};

bool isInside(const ZQ_ViewControl* control, const ZQ_ViewControl* ancestor)
{
    for (; control; control = control->getParentControl())
        if (control == ancestor) return true;
    return false;
}

void show(ZQ_ViewControl* control, bool on)
{
    if (control && control->isVisible() != on) control->setVisible(on, ZQ_ViewControl::allLayers, false);
}

ZQ_View_Label* sectionLabel(ZQ_View_Header* section)
{
    return section ? dynamic_cast<ZQ_View_Label*>(section->getFirstChildControl()) : nullptr;
}

// The tag lists of the group's sub-categories in model order, joined.
std::vector<int64_t> subCategoryTags(const PresetMetaData& metaData, const ZQ_Tags::Description& tags,
                                     const ZQ_Tags::TagGroup& group)
{
    std::vector<int64_t> joined;
    for (const ZQ_Tags::TagGroup* sub : tags.getSubCategories(group))
        if (const auto found = metaData.tags.find(sub->tagGroupID); found != metaData.tags.end())
            joined.insert(joined.end(), found->second.begin(), found->second.end());
    return joined;
}

const std::vector<int64_t>& groupTags(const PresetMetaData& metaData, int64_t groupID)
{
    static const std::vector<int64_t> none;
    const auto found = metaData.tags.find(groupID);
    return found == metaData.tags.end() ? none : found->second;
}
} // namespace

std::string ZQ_View_PresetInspector::readMetaParameter(int32_t kind) const
{
    const char* key = kind >= 0 && kind < 9 ? metaKeys[kind] : nullptr;
    ZQ_View_Interface* bridge = viewMan && key ? viewMan->getViewInterface() : nullptr;
    const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter("PCore", key) : nullptr;
    const auto* text = parameter ? static_cast<const char*>(bridge->getParameterValuePtr(parameter->ParamID)) : nullptr;
    // The parameter's bytes need not end within its size.
    return text ? std::string(text, strnlen(text, size_t(std::max(parameter->maxValue, 0.0f)))) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Building

void ZQ_View_PresetInspector::forgetContent()
{
    contentStack = nullptr;
    nameLabel = pathLabel = authorLabel = bankLabel = nullptr;
    descriptionSection = usageSection = nullptr;
    std::fill(std::begin(tagSections), std::end(tagSections), nullptr);
}

void ZQ_View_PresetInspector::deleteContent()
{
    ZQ_ViewControl* stack = contentStack;
    if (!stack) return;
    if (isInside(viewMan->getActiveControl(), stack)) viewMan->setActiveControl(viewMan->getRootControl());
    forgetContent();
    viewMan->selectControl(nullptr, false);
    stack->unlink();
    delete stack;
}

bool ZQ_View_PresetInspector::buildContent()
{
    ModulePresetList* list = presetList();
    const ZQ_Tags::Description* tags = tagModel();
    if (!list || !list->getDatabase() || !tags) return false;
    deleteContent();
    contentStack = new ZQ_Layout::Stack(viewMan, content);
    contentStack->setEditFlags(0);
    contentStack->setOrigin(true, true, false);
    contentStack->setParameters({0.0f, 0.0f, 0.0f, ZQ_Layout::Stack::alignCenter});
    addChildControl(contentStack);
    contentStack->setVisible(true, allLayers, false);
    contentStack->setBounds(content);
    contentStack->setFitToContent(true);
    contentStack->setColour(nullptr, 0);
    contentStack->setColour(nullptr, 1);

    nameLabel = makeLabel("Name", "name", colourNameBackground);
    pathLabel = makeLabel("Path", "path", colourPathBackground);
    bankLabel = makeLabel("Bank", "bank", colourAuthorBackground);
    authorLabel = makeLabel("Author", "by", colourAuthorBackground);
    // A double click on the name reaches the inspector, which renames the preset.
    nameLabel->setProperty("clickThrough", 0, "yes");
    addSpacer();
    descriptionSection = makeTextSection("Description");
    addSpacer();
    usageSection = makeTextSection("Usage");
    addSpacer();
    for (int32_t section = sectionCategories; section <= sectionCharacter; ++section)
    {
        const ZQ_Tags::TagGroup* group = tags->findGroupByName(sectionGroupNames[section], std::strcmp);
        if (!group) continue;
        tagSections[section] = makeTagSection(*group, sectionHeadings[section]);
        if (section != sectionCharacter) addSpacer();
    }
    updateTagSectionVisibility();
    layoutContent();
    return true;
}

void ZQ_View_PresetInspector::layoutContent()
{
    if (contentStack) layoutSections(*contentStack, drawingContext(), bounds);
}

ZQ_View_Header* ZQ_View_PresetInspector::makeHeader(const std::string& title)
{
    ZQ_View_Header* header = makeSectionHeader(viewMan, content, title,
                                               {colours[colourHeaderBackground], colours[colourHeaderText],
                                                colours[colourHeaderLine], graphics[graphicTriangleOpen],
                                                graphics[graphicTriangleClosed]},
                                               this);
    header->setMouseDelegate(this);
    return header;
}

ZQ_View_Header* ZQ_View_PresetInspector::makeTagSection(const ZQ_Tags::TagGroup& group, const char* heading)
{
    ZQ_View_Header* header = makeHeader(heading);
    auto* flow = new ZQ_Layout::LineFlow(viewMan, {bounds.x, bounds.y, content.w, 0.0f});
    flow->setEditFlags(0);
    flow->setName(group.name + "-LineFlow");
    flow->setItemSpacing(tagItemSpacing);
    flow->setAlignLine(tagSeparatorLineAlign);
    header->addChildControl(flow);
    header->setUserData("TagGroupID", group.tagGroupID);
    contentStack->addChildControl(header);
    return header;
}

ZQ_View_Label* ZQ_View_PresetInspector::createLabel(const char* name, const char* text, int32_t colourSlot)
{
    auto* label = new ZQ_View_Label(viewMan, {content.x, content.y, content.w, layoutLineHeight});
    label->setEditFlags(0);
    label->setResizeTypeH(ZQ_Layout::ResizeSetable::flexible);
    label->setName(name);
    label->setText(text);
    label->setFontAlignment(0);
    label->setFontVAlignment(1);
    label->setFontSize(contentFontSize);
    label->setColour(colours[colourSlot], ZQ_View_Label::slotBackground);
    label->setColour(colours[colourSlot + 1], ZQ_View_Label::slotText);
    return label;
}

ZQ_View_Label* ZQ_View_PresetInspector::makeLabel(const char* name, const char* text, int32_t colourSlot)
{
    ZQ_View_Label* label = createLabel(name, text, colourSlot);
    contentStack->addChildControl(label);
    return label;
}

ZQ_View_Header* ZQ_View_PresetInspector::makeTextSection(const char* title)
{
    ZQ_View_Header* header = makeHeader(title);
    ZQ_View_Label* label = createLabel(title, title, colourAuthorBackground);
    label->setMultiLine(true, layoutLineHeight);
    header->addChildControl(label);
    contentStack->addChildControl(header);
    return header;
}

void ZQ_View_PresetInspector::addSpacer()
{
    auto* spacer = new ZQ_Layout::Spacer(viewMan, {content.x, content.y, content.w, layoutLineHeight});
    spacer->setEditFlags(0);
    spacer->setResizeTypeH(ZQ_Layout::ResizeSetable::flexible);
    spacer->setLine(0.0f, ZQ_Layout::Stack::alignCenter);
    contentStack->addChildControl(spacer);
}

ZQ_StateButton::Control* ZQ_View_PresetInspector::makeTagButton(int64_t tagID, int64_t groupID,
                                                                const std::string& caption)
{
    auto* button = new Control(viewMan, {});
    button->setEditFlags(0);
    button->setUserData("TagID", tagID);
    button->setUserData("TagGroupID", groupID);
    button->caption = caption;
    button->states.assign(2, {});
    if (button->currentState >= 2) button->currentState = 0;
    button->states[0].colours = {colours[nativePreset ? colourTagBackground : colourHeaderBackground],
                                 colours[colourTagFrame], colours[colourTagText]};
    button->mouseDelegate = this;
    button->contextHandler = this;
    button->marginX = tagTextMarginH;
    button->marginY = tagTextMarginV;
    button->setFontVOffset(tagFontVOffset);
    button->setFontSize(tagFontSize);
    button->setBounds({0.0f, 0.0f, 0.0f, tagItemHeight});
    button->fitWidthToText(drawingContext());
    return button;
}

void ZQ_View_PresetInspector::fillTagSection(ZQ_View_Header* header, const std::vector<int64_t>& tagIDs,
                                             const ZQ_Tags::Description& tags, int nameMode, int64_t groupID)
{
    auto* flow = header ? dynamic_cast<ZQ_Layout::LineFlow*>(header->getFirstChildControl()) : nullptr;
    if (!flow) return;
    if (isInside(viewMan->getActiveControl(), flow)) viewMan->setActiveControl(viewMan->getRootControl());
    viewMan->selectControl(nullptr, false);
    while (ZQ_ViewControl* child = flow->getFirstChildControl())
    {
        child->unlink();
        delete child;
    }
    for (const int64_t tagID : tagIDs)
        flow->addChildControl(makeTagButton(tagID, groupID, tags.getTagName(tagID, nameMode)));
}

// ---------------------------------------------------------------------------------------------
// Showing the current preset

void ZQ_View_PresetInspector::showLabels(bool on)
{
    show(authorLabel, on);
    show(bankLabel, on);
}

void ZQ_View_PresetInspector::refreshContent()
{
    ModulePresetList* list = presetList();
    if (writing || !list) return;
    if (list->getSelection().size() > 1)
    {
        if (nameLabel) nameLabel->setText("[Multiple Selection]");
        if (pathLabel) pathLabel->setText("");
        showLabels(false);
        relayout();
        return;
    }
    nativePreset = false;
    const std::optional<int64_t> presetID = list->getCurrentPresetID();
    bool foreignRecord = false;
    if (presetID && list->isDatabaseReadable() && nameLabel)
    {
        std::unique_ptr<PresetRecord> record;
        if (!guarded("reading the preset's record",
                     [&] { record = list->getDatabase()->getImpl().getPresetRecord(*presetID); }) ||
            !record)
            return;
        nameLabel->setText(record->name.c_str());
        nativePreset = record->extension == ".qmp";
        foreignRecord = !nativePreset;
        if (pathLabel)
            pathLabel->setText(ZQ_Presets::BrowserPath(record->browserPath.string()).shownText().c_str());
    }
    else
    {
        if (nameLabel) nameLabel->setText(list->getCurrentPresetName());
        if (pathLabel) pathLabel->setText("[Loaded]");
    }
    if (authorLabel && bankLabel)
    {
        if (list->isDatabaseReadable() && !foreignRecord)
        {
            const std::unique_ptr<PresetMetaData> metaData = metaDataFromParameters(*list->getDatabase());
            showLabels(true);
            showMetaData(*metaData, *list->getDatabase());
        }
        else
            showLabels(false);
    }
    relayout();
}

void ZQ_View_PresetInspector::showText(ZQ_View_Header* section, const std::string& text)
{
    ZQ_View_Label* label = sectionLabel(section);
    ZQ_Context* context = drawingContext();
    if (!label || !context) return;
    label->setText(text.c_str());
    label->wrapLines(context);
    ZQ_Rect r = label->getBounds();
    r.h = float(label->getWrappedLines().size()) * layoutLineHeight;
    label->setBounds(r);
}

void ZQ_View_PresetInspector::showMetaData(const PresetMetaData& metaData, ZQ_Presets::Database&)
{
    authorLabel->setText(("by " + (metaData.author.empty() ? std::string("[no Author]") : metaData.author)).c_str());
    bankLabel->setText(("in " + (metaData.bank.empty() ? std::string("[no Bank]") : metaData.bank)).c_str());
    showText(descriptionSection, metaData.description);
    showText(usageSection, metaData.usage);
    const ZQ_Tags::Description* tags = tagModel();
    if (!tagSections[sectionCategories] || !tags) return;
    updateTagSectionVisibility();
    if (const ZQ_Tags::TagGroup* categories = tags->findGroupByName("Categories", std::strcmp))
        // As the tag pane shows a category tag: by its name beside its sub-category, alone by its other name.
        fillTagSection(tagSections[sectionCategories], subCategoryTags(metaData, *tags, *categories), *tags,
                       tags->displaysGroups ? plainTagName : otherTagName, categories->tagGroupID);
    for (const int32_t section : {sectionFeatures, sectionCharacter})
        if (const ZQ_Tags::TagGroup* group = tags->findGroupByName(sectionGroupNames[section], std::strcmp))
            fillTagSection(tagSections[section], groupTags(metaData, group->tagGroupID), *tags, plainTagName,
                           group->tagGroupID);
}

std::unique_ptr<PresetMetaData> ZQ_View_PresetInspector::metaDataFromParameters(ZQ_Presets::Database&)
{
    auto metaData = std::make_unique<PresetMetaData>();
    metaData->author = readMetaParameter(metaAuthor);
    metaData->bank = readMetaParameter(metaBank);
    metaData->description = readMetaParameter(metaDescription);
    metaData->usage = readMetaParameter(metaUsage);
    const ZQ_Tags::Description* tags = tagModel();
    if (!tags) return metaData;
    const std::string categoryText = readMetaParameter(metaCategories);
    const ZQ_Tags::TagGroup* categories = tags->findGroupByName("Categories", std::strcmp);
    if (!categoryText.empty() && categories)
        for (const int64_t tagID : tags->findTagsMatching(categoryText, *categories))
            if (const ZQ_Tags::TagGroup* owner = tags->owningGroup(tagID); owner && owner->parentID)
                metaData->tags[owner->tagGroupID].push_back(tagID);
    for (const auto& [kind, name] : {std::pair{metaFeatures, "Features"}, std::pair{metaCharacter, "Character"}})
    {
        const std::string text = readMetaParameter(kind);
        const ZQ_Tags::TagGroup* group = tags->findGroupByName(name, std::strcmp);
        if (!text.empty() && group) metaData->tags[group->tagGroupID] = tags->findTagsMatching(text, *group);
    }
    return metaData;
}

void ZQ_View_PresetInspector::updateTagSectionVisibility()
{
    ModulePresetList* list = presetList();
    if (!contentStack || !list) return;
    if (!list->isTagInspectorShown())
        show(tagSections[sectionCategories], false);
    else if (authorLabel && authorLabel->isVisible())
        show(tagSections[sectionCategories], true);
    layoutContent();
}

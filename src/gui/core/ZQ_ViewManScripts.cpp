// The view manager's GUI-script reader: loading script files and texts, and one handler per keyword.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ScriptTokenizer.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferencesFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
constexpr const char* noResources = "Installation Issue: No GUI resources";

bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

const char* text(ZQ_ScriptTokenizer& line, int32_t row)
{
    int32_t numbers = 0;
    return line.getAttribute(row, numbers);
}

// The first number of a signed attribute, or the fallback when the line has none.
int32_t intAttribute(ZQ_ScriptTokenizer& line, int32_t row, int32_t fallback)
{
    int32_t numbers = 0;
    line.getAttribute(row, numbers);
    return numbers > 0 ? line.ints[0] : fallback;
}

struct ShapeType
{
    std::string name;
    ZQ_ViewMan::ShapeFactory factory;
};

std::vector<ShapeType>& shapeTypes()
{
    static std::vector<ShapeType> types;
    return types;
}

// Script names come from script text, and anyone can install a theme: a name stays inside the
// Scripts folder, so an absolute name or a ".." part is refused.
bool staysInsideScripts(const char* name)
{
    if (!name || !name[0] || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return false;
    for (const char* part = name; *part;)
    {
        const size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        part += length;
        if (*part) ++part;
    }
    return true;
}

bool checkScriptName(const char* name)
{
    if (staysInsideScripts(name)) return true;
    ZQ_STD::logPrintf("Script name outside the Scripts folder refused: %s", name ? name : "(null)");
    return false;
}
} // namespace

void ZQ_ViewMan::registerShapeType(const char* type, ShapeFactory factory)
{
    if (!type || !factory) return;
    for (ShapeType& known : shapeTypes())
        if (known.name == type) return;
    shapeTypes().push_back({type, factory});
}

ZQ_Graphic* ZQ_ViewMan::makeShape(const char* type, const char* name)
{
    for (const ShapeType& shape : shapeTypes())
        if (type && shape.name == type)
        {
            ZQ_Graphic* graphic = shape.factory(this, graphicPathIndex, name);
            if (graphic) addGraphic(graphic);
            return graphic;
        }
    return nullptr;
}

bool ZQ_ViewMan::insertParentName(std::string& script, const char* parentName)
{
    const std::string_view placeholder = placeholderName;
    size_t at = script.find(placeholder);
    if (at == std::string::npos)
    {
        ZQ_STD::logPrintf("'*placeholder*' not found but parent set in loadSetup!");
        return false;
    }
    // One pass from the left, so a parent name that itself holds the placeholder cannot loop.
    const size_t nameLength = std::strlen(parentName);
    for (; at != std::string::npos; at = script.find(placeholder, at + nameLength))
        script.replace(at, placeholder.size(), parentName);
    return true;
}

void ZQ_ViewMan::loadSetup(const std::filesystem::path& path, int32_t editable, const char* parentName)
{
    drawingLock = 0;
    std::filesystem::path file = path;
    if (file.empty() && editable == -1)
    {
        if (!paths[pathMainScript])
        {
            ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::loadSetup): view setup path invalid.");
            showNoGuiResourcesPane(noResources);
            return;
        }
        file = *paths[pathMainScript];
        editable = 1;
    }
    ZQ_STD::logPrintf("LOADING %s", file.string().c_str());
    parseControl = parseContainer = root;
    ZQ_FileView::FileMap view(boost::filesystem::path(file.string()));
    if (!parentName) currentScriptPath = file;
    if (!view.data() || view.size() == 0)
    {
        ZQ_STD::logPrintf("ALERT Installation Issue: No GUI resources");
        showNoGuiResourcesPane(noResources);
        return;
    }
    std::string script;
    try
    {
        script.assign(reinterpret_cast<const char*>(view.data()), size_t(view.size()));
    }
    catch (const std::bad_alloc&)
    {
        showNoGuiResourcesPane("Installation Issue: GUI Script empty");
        return;
    }
    if (parentName && !insertParentName(script, parentName)) return;
    if (std::find(scriptsLoading.begin(), scriptsLoading.end(), file) != scriptsLoading.end())
    {
        ZQ_STD::logPrintf("Script reaches itself, not loaded again: %s", file.string().c_str());
        return;
    }
    scriptsLoading.push_back(file);
    parseSetup(script.c_str(), int32_t(script.size()), editable != 0);
    scriptsLoading.pop_back();
    if (ZQ_ViewControl* shown = getEditRoot()) shown->setVisible(true, ZQ_ViewControl::allLayers, false);
}

void ZQ_ViewMan::loadSetupFromText(const char* scriptText, int32_t editable, const char* parentName)
{
    if (!scriptText) return;
    std::string script = scriptText;
    if (parentName && !insertParentName(script, parentName)) return;
    parseSetup(script.c_str(), int32_t(script.size()), editable != 0);
}

void ZQ_ViewMan::injectSetup(int32_t editable, const char* parentName)
{
    if (paths[pathInject])
        loadSetup(*paths[pathInject], editable, parentName);
    else
        ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::injectSetup): could not load inject file.");
}

void ZQ_ViewMan::parseSetup(const char* scriptText, int32_t length, bool editable)
{
    if (!scriptText) return;
    parseControl = parseContainer = root;
    ZQ_ScriptTokenizer line;
    for (int32_t pos = 0; pos < length;)
    {
        line.reset();
        line.tokenizeLine(pos, scriptText, length);
        const char* keyword = line.keyword();
        if (keyword[0] == '.')
        {
            sendScriptCommand(&line, line.count + 1);
            continue;
        }
        const auto first = static_cast<unsigned char>(keyword[0]);
        if (first <= 0x40 || first >= 128) continue;
        if (same(keyword, "PROPERTY")) readPropertyLine(line);
        else if (same(keyword, "PARAMETER")) readParameterLine(line);
        else if (same(keyword, "CONTROL")) readControlLine(line, editable);
        else if (same(keyword, "GR_PROPERTY")) readGrPropertyLine(line);
        else if (same(keyword, "GRAPHIC")) readGraphicLine(line, editable);
        else if (same(keyword, "DEFAULT")) readDefaultLine(line);
        else if (same(keyword, "V_PROPERTY")) readVPropertyLine(line);
        else if (same(keyword, "COLOUR")) readColourLine(line, editable);
        else if (same(keyword, "COL_ELEMENT")) readColourElementLine(line, editable);
        else if (same(keyword, "LISTENER")) readListenerLine(line);
        else if (same(keyword, "INCLUDE")) readIncludeLine(line);
        else if (same(keyword, "ALTERNATIVE")) readAlternativeLine(line);
        else if (same(keyword, "THEME")) readThemeLine(line);
    }
}

void ZQ_ViewMan::sendScriptCommand(ZQ_ScriptTokenizer* tokenizer, int32_t tokens)
{
    broadcast(0, messageScriptCommand, tokens, tokenizer);
}

void ZQ_ViewMan::setParsePosition(ZQ_ViewControl* control)
{
    parseControl = control;
    parseContainer = control;
    while (parseContainer && !parseContainer->isContainer()) parseContainer = parseContainer->getParentControl();
    if (!parseContainer) parseContainer = root;
}

ZQ_ViewControl* ZQ_ViewMan::findControlForLine(const char* name, bool underContainer)
{
    if (!name) return nullptr;
    if (parseControl && same(parseControl->getName(), name)) return parseControl;
    if (underContainer && parseContainer)
        if (auto* found = dynamic_cast<ZQ_ViewControl*>(findNamedNode(parseContainer, name))) return found;
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, name));
}

void ZQ_ViewMan::readPropertyLine(ZQ_ScriptTokenizer& line)
{
    ZQ_ViewControl* control = findControlForLine(text(line, ZQ_ScriptRow::propertyControl), true);
    if (!control) return;
    setParsePosition(control);
    const char* name = text(line, ZQ_ScriptRow::propertyName);
    const int32_t id = intAttribute(line, ZQ_ScriptRow::propertyId, 0);
    control->setProperty(name, id, text(line, ZQ_ScriptRow::propertyValue));
}

void ZQ_ViewMan::readParameterLine(ZQ_ScriptTokenizer& line)
{
    ZQ_ViewControl* control = findControlForLine(text(line, ZQ_ScriptRow::parameterControl), false);
    if (!control) return;
    control->connectParameter(text(line, ZQ_ScriptRow::parameterPort), text(line, ZQ_ScriptRow::parameterModule),
                              text(line, ZQ_ScriptRow::parameterParameter),
                              text(line, ZQ_ScriptRow::parameterValueString));
}

void ZQ_ViewMan::readControlLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const char* type = text(line, ZQ_ScriptRow::controlType);
    if (!type) return;
    const char* name = text(line, ZQ_ScriptRow::controlName);
    int32_t numbers = 0;
    const bool hasBounds = line.getAttribute(ZQ_ScriptRow::controlBounds, numbers) != nullptr;
    const ZQ_Rect area{line.floats[0], line.floats[1], line.floats[2], line.floats[3]};
    if (hasBounds)
    {
        const float right = area.x + area.w;
        const float bottom = area.y + area.h;
        if (right != std::floor(right) || bottom != std::floor(bottom))
        {
            ZQ_STD::logPrintf("Crazy Bounds - %s", name ? name : "(null)");
            ZQ_STD::logPrintf("%s: %f %f %f %f", "Bounds", double(area.x), double(area.y), double(area.w),
                              double(area.h));
        }
    }
    ZQ_ViewControl* control = createControl(type, hasBounds ? &area : nullptr);
    if (!control) return;
    if (editable)
        control->setEditFlags(control->getEditFlags() | ZQ_ViewControl::editMode);
    else
    {
        control->setOrigin(false, true, false);
        control->setEditFlags(control->getEditFlags() & ~ZQ_ViewControl::editMode);
    }
    if (name) control->setName(name);
    line.getAttribute(ZQ_ScriptRow::controlLayerMask, numbers);
    const uint32_t mask = numbers > 0 ? line.hexes[0] : ZQ_ViewControl::allLayers;

    const char* parentName = text(line, ZQ_ScriptRow::controlParent);
    ZQ_ViewControl* parent = nullptr;
    if (parentName)
    {
        for (ZQ_ViewControl* up = parseControl; up && !parent; up = up->getParentControl())
            if (same(up->getName(), parentName)) parent = up;
        if (!parent) parent = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, parentName));
    }
    if (!parent)
    {
        ZQ_STD::logPrintf("CONSISTENCY ERROR: Control %s wants parent %s, but couldn't find it",
                          name ? name : "(null)", parentName ? parentName : "(null)");
        parent = root;
    }
    if (!parent) return;
    if (parent->getViewMan() != this) ZQ_STD::logPrintf("NOT SAME VIEWMAN - newParent->getViewMan() != this");
    parent->addChildControl(control, mask, true);
    parseControl = control;
    if (parent->isContainer()) parseContainer = parent;
}

void ZQ_ViewMan::readGrPropertyLine(ZQ_ScriptTokenizer& line)
{
    const char* graphicName = text(line, ZQ_ScriptRow::grPropertyGraphic);
    ZQ_Graphic* graphic = graphicName ? findGraphicAnyPath(graphicName) : nullptr;
    if (!graphic) return;
    const char* name = text(line, ZQ_ScriptRow::vPropertyName);
    const int32_t id = intAttribute(line, ZQ_ScriptRow::vPropertyId, 0);
    graphic->readProperty(name, id, text(line, ZQ_ScriptRow::vPropertyValue));
}

void ZQ_ViewMan::readGraphicLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const char* type = text(line, ZQ_ScriptRow::graphicType);
    if (!type) return;
    const char* name = text(line, ZQ_ScriptRow::graphicName);
    ZQ_Graphic* graphic = name ? findGraphicAnyPath(name) : nullptr;
    if (!graphic)
    {
        graphic = makeShape(type, name ? name : "");
        if (!graphic) return;
        graphic->setPath(intAttribute(line, ZQ_ScriptRow::graphicPath, 0));
    }
    graphic->setOrigin(editable, !editable, false);
}

void ZQ_ViewMan::readDefaultLine(ZQ_ScriptTokenizer& line)
{
    const char* section = text(line, ZQ_ScriptRow::defaultType);
    const char* key = text(line, ZQ_ScriptRow::defaultProperty);
    const char* value = text(line, ZQ_ScriptRow::defaultValue);
    if (!section) ZQ_STD::logPrintf("type NULL");
    else if (!key) ZQ_STD::logPrintf("property NULL");
    else if (!value) ZQ_STD::logPrintf("value NULL");
    else storePreference(section, key, value, intAttribute(line, ZQ_ScriptRow::defaultId, 0), 2, false);
}

void ZQ_ViewMan::readVPropertyLine(ZQ_ScriptTokenizer& line)
{
    const char* name = text(line, ZQ_ScriptRow::vPropertyName);
    const int32_t id = intAttribute(line, ZQ_ScriptRow::vPropertyId, 0);
    readVProperty(name, id, text(line, ZQ_ScriptRow::vPropertyValue));
}

void ZQ_ViewMan::readVProperty(const char* name, int32_t id, const char* value)
{
    if (!name || !value) return;
    if (same(name, "ObjectInstance"))
        controlID = int32_t(std::strtol(value, nullptr, 10));
    else if (same(name, "Author"))
        setAuthor(value);
    else if (same(name, "Preference"))
        splitPreferenceValue(id, value, this);
}

namespace
{
ZQ_ColourScriptLine colourLine(ZQ_ScriptTokenizer& line, int32_t nameRow, int32_t parentRow, int32_t rgbaRow,
                               int32_t locationRow)
{
    ZQ_ColourScriptLine colour;
    colour.name = text(line, nameRow);
    colour.parent = parentRow >= 0 ? text(line, parentRow) : nullptr;
    int32_t numbers = 0;
    line.getAttribute(rgbaRow, numbers);
    colour.rgba = numbers > 0 ? line.hexes[0] : 0;
    line.getAttribute(locationRow, numbers);
    colour.hasLocation = numbers > 0;
    colour.location = line.floats[0];
    return colour;
}
} // namespace

void ZQ_ViewMan::readColourLine(ZQ_ScriptTokenizer& line, bool editable)
{
    ::readColourLine(this,
                     colourLine(line, ZQ_ScriptRow::colourName, -1, ZQ_ScriptRow::colourRgba,
                                ZQ_ScriptRow::colourLocation),
                     editable);
}

void ZQ_ViewMan::readColourElementLine(ZQ_ScriptTokenizer& line, bool editable)
{
    ::readColourElementLine(this,
                            colourLine(line, ZQ_ScriptRow::elementName, ZQ_ScriptRow::elementParent,
                                       ZQ_ScriptRow::elementRgba, ZQ_ScriptRow::elementLocation),
                            editable);
}

void ZQ_ViewMan::readListenerLine(ZQ_ScriptTokenizer& line)
{
    auto* control = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, text(line, ZQ_ScriptRow::listenerControl)));
    auto* target = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, text(line, ZQ_ScriptRow::listenerListenTo)));
    if (!control || !target) return;
    const int32_t index = control->findListenerPort(text(line, ZQ_ScriptRow::listenerPort));
    ZQ_ControlPort* provider = target->findPort(text(line, ZQ_ScriptRow::listenerExtPort));
    if (index >= 0 && provider) control->setListener(index, provider);
}

void ZQ_ViewMan::readIncludeLine(ZQ_ScriptTokenizer& line)
{
    if (const char* fileName = text(line, ZQ_ScriptRow::includeFilename)) loadTheme(fileName);
}

void ZQ_ViewMan::readAlternativeLine(ZQ_ScriptTokenizer& line)
{
    const char* fileName = text(line, ZQ_ScriptRow::alternativeFilename);
    const char* name = text(line, ZQ_ScriptRow::alternativeName);
    if (fileName && name && checkScriptName(fileName)) addTheme(fileName, name, 0, false);
}

void ZQ_ViewMan::readThemeLine(ZQ_ScriptTokenizer& line)
{
    const char* name = text(line, ZQ_ScriptRow::themeName);
    if (!name) return;
    const ZQ_ThemeRecord* theme = findTheme(name);
    if (!theme)
    {
        ZQ_STD::logPrintf("Script doesn't exist, can't load Theme");
        return;
    }
    // Copies: the load may add themes and move the records.
    const std::filesystem::path scriptPath = theme->scriptPath;
    graphicPathIndex = theme->graphicPathIndex;
    if (graphicPathIndex != 0)
        loadSetup(scriptPath, 0, nullptr);
    else
        loadTheme(scriptPath.string().c_str());
}

void ZQ_ViewMan::loadTheme(const char* fileName)
{
    ZQ_STD::logPrintf("filename %s", fileName ? fileName : "(null)");
    std::filesystem::path chosen = fileName ? fileName : "";
    if (same(fileName, "default"))
    {
        graphicPathIndex = getStartupThemeIndex(chosen);
        // An installed theme's script lies in its own folder.
        if (graphicPathIndex != 0)
        {
            ZQ_STD::logPrintf("loadSetup %s", chosen.string().c_str());
            loadSetup(chosen, editorEnabled ? 1 : 0, nullptr);
            return;
        }
    }
    if (!checkScriptName(chosen.string().c_str())) return;
    if (!paths[pathScripts])
    {
        ZQ_STD::logPrintf("Not a valid script path, can't load %s", chosen.string().c_str());
        return;
    }
    const std::filesystem::path file = *paths[pathScripts] / chosen;
    ZQ_STD::logPrintf("loadSetup %s", file.string().c_str());
    loadSetup(file, editorEnabled ? 1 : 0, nullptr);
}

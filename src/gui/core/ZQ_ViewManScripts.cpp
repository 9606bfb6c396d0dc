// The view manager's GUI-script reader: loading script files and texts, and one handler per keyword.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_ScriptLineReader.h"
#include "gui/core/ZQ_ScriptTokenizer.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_EditorLimits.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferencesFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* noResources = "Installation Issue: No GUI resources";
// Why a line could not be used, as its log line says.
constexpr const char* noSuchControl = "no control of that name";
constexpr const char* noSuchGraphic = "no graphic of that name";
constexpr const char* noColour = "no colour name, rgba or parent colour";
constexpr const char* noLocation = "location not a finite number";

using ZQ_STD::same;

const char* text(ZQ_ScriptTokenizer& line, int32_t row)
{
    int32_t numbers = 0;
    return line.getAttribute(row, numbers);
}

bool isFinite(const ZQ_Rect& area)
{
    return std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.w) && std::isfinite(area.h);
}

// A control of a script is no larger than an editor's image may be, and lies no further than that from
// the origin.
bool withinEditorSides(const ZQ_Rect& area)
{
    constexpr float side = float(ZQ_EditorLimits::maxSide);
    for (const float number : {area.x, area.y, area.w, area.h})
        if (!(std::fabs(number) <= side)) return false;
    return true;
}

// Control ids count up from the counter: one near the top would overflow them. A script may set far
// more than an editor has controls, never that.
bool isControlIDCounter(const char* value)
{
    constexpr long long largest = 1 << 30;
    char* end = nullptr;
    const long long counter = std::strtoll(value, &end, 10);
    return end != value && *end == '\0' && counter >= 0 && counter <= largest;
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
            ZQ_Graphic* graphic = shape.factory(this, graphics.getCurrentPath(), name);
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
    paintState.drawingLock = 0;
    std::filesystem::path file = path;
    if (file.empty() && editable == -1)
    {
        const auto mainScript = pathSlots.get(pathMainScript);
        if (!mainScript)
        {
            ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::loadSetup): view setup path invalid.");
            showNoGuiResourcesPane(noResources);
            return;
        }
        file = *mainScript;
        editable = 1;
    }
    ZQ_STD::logPrintf("LOADING %s", file.string().c_str());
    scriptSession.setParsePosition(root, root);
    ZQ_FileView::FileMap view(boost::filesystem::path(file.string()));
    const bool missing = !view.data() || view.size() == 0;
    if (missing && scriptSession.isLoading())
    {
        // An include that is not there costs only its own controls, not the editor.
        ZQ_STD::logPrintf("Included script missing or empty, skipped: %s", file.string().c_str());
        return;
    }
    if (!parentName)
    {
        scriptSession.setCurrentScript(file, scriptSession.isLoading());
        // A script loaded on its own is the edited one from now on; the lines of the one before go.
        if (!scriptSession.isLoading()) scriptSession.clearKeptLines();
    }
    if (missing)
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
    // Spellings differ ("./ZOF2.txt", "Sub/../ZOF2.txt"), the file does not.
    std::error_code error;
    std::filesystem::path loading = std::filesystem::weakly_canonical(file, error);
    if (error) loading = file;
    if (scriptSession.isLoading(loading))
    {
        ZQ_STD::logPrintf("Script reaches itself, not loaded again: %s", file.string().c_str());
        return;
    }
    scriptSession.beginLoad(loading);
    parseSetup(script.c_str(), int32_t(script.size()), editable != 0, file.string());
    scriptSession.endLoad();
    if (ZQ_ViewControl* shown = getEditRoot()) shown->setVisible(true, ZQ_ViewControl::allLayers, false);
}

void ZQ_ViewMan::loadSetupFromText(const char* scriptText, int32_t editable, const char* parentName)
{
    if (!scriptText) return;
    std::string script = scriptText;
    if (parentName && !insertParentName(script, parentName)) return;
    parseSetup(script.c_str(), int32_t(script.size()), editable != 0, "script text");
}

void ZQ_ViewMan::injectSetup(int32_t editable, const char* parentName)
{
    if (pathSlots.get(pathInject))
        loadSetup(*pathSlots.get(pathInject), editable, parentName);
    else
        ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::injectSetup): could not load inject file.");
}

ZQ_ViewMan::ScriptLineHandler ZQ_ViewMan::scriptLineHandler(const char* keyword)
{
    static constexpr std::pair<const char*, ScriptLineHandler> handlers[] = {
        {"PROPERTY", &ZQ_ViewMan::readPropertyLine},
        {"PARAMETER", &ZQ_ViewMan::readParameterLine},
        {"CONTROL", &ZQ_ViewMan::readControlLine},
        {"GR_PROPERTY", &ZQ_ViewMan::readGrPropertyLine},
        {"GRAPHIC", &ZQ_ViewMan::readGraphicLine},
        {"DEFAULT", &ZQ_ViewMan::readDefaultLine},
        {"V_PROPERTY", &ZQ_ViewMan::readVPropertyLine},
        {"COLOUR", &ZQ_ViewMan::readColourLine},
        {"COL_ELEMENT", &ZQ_ViewMan::readColourElementLine},
        {"LISTENER", &ZQ_ViewMan::readListenerLine},
        {"INCLUDE", &ZQ_ViewMan::readIncludeLine},
        {"ALTERNATIVE", &ZQ_ViewMan::readAlternativeLine},
        {"THEME", &ZQ_ViewMan::readThemeLine},
    };
    for (const auto& [name, handler] : handlers)
        if (same(keyword, name)) return handler;
    return nullptr;
}

void ZQ_ViewMan::parseSetup(const char* scriptText, int32_t length, bool editable, std::string_view source)
{
    if (!scriptText) return;
    scriptSession.setParsePosition(root, root);
    ZQ_ScriptLineReader lines(scriptText, length);
    while (lines.next())
    {
        ZQ_ScriptTokenizer& line = lines.tokens();
        const char* keyword = line.keyword();
        if (keyword[0] == '\0') continue;
        if (keyword[0] == '.')
        {
            sendScriptCommand(&line, line.count + 1);
            continue;
        }
        const auto first = static_cast<unsigned char>(keyword[0]);
        const ScriptLineHandler handler = first <= 0x40 || first >= 128 ? nullptr : scriptLineHandler(keyword);
        const char* problem = handler ? (this->*handler)(line, editable) : "not a keyword of the script";
        if (!problem) continue;
        // A line of the edited script is kept for the writer, so that saving loses nothing of it.
        if (editable) scriptSession.keepLine(lines.source());
        const std::string report = std::string(source) + ":" + std::to_string(lines.lineNumber()) + ": " + problem +
                                   ": " + std::string(lines.source());
        ZQ_STD::logPrintf("%s", report.c_str());
    }
}

void ZQ_ViewMan::sendScriptCommand(ZQ_ScriptTokenizer* tokenizer, int32_t tokens)
{
    broadcast(0, ZQ_Message_ScriptCommand, tokens, tokenizer);
}

void ZQ_ViewMan::setParsePosition(ZQ_ViewControl* control)
{
    ZQ_ViewControl* container = control;
    while (container && !container->isContainer()) container = container->getParentControl();
    scriptSession.setParsePosition(control, container ? container : root);
}

ZQ_ViewControl* ZQ_ViewMan::findControlForLine(const char* name, bool underContainer)
{
    if (!name) return nullptr;
    ZQ_ViewControl* parseControl = scriptSession.getParseControl();
    if (parseControl && same(parseControl->getName(), name)) return parseControl;
    ZQ_ViewControl* parseContainer = scriptSession.getParseContainer();
    if (underContainer && parseContainer)
        if (auto* found = dynamic_cast<ZQ_ViewControl*>(findNamedNode(parseContainer, name))) return found;
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, name));
}

const char* ZQ_ViewMan::readPropertyLine(ZQ_ScriptTokenizer& line, bool)
{
    ZQ_ViewControl* control = findControlForLine(text(line, ZQ_ScriptRow::propertyControl), true);
    if (!control) return noSuchControl;
    setParsePosition(control);
    const char* name = text(line, ZQ_ScriptRow::propertyName);
    const int32_t id = intAttribute(line, ZQ_ScriptRow::propertyId, 0);
    control->setProperty(name, id, text(line, ZQ_ScriptRow::propertyValue));
    return nullptr;
}

const char* ZQ_ViewMan::readParameterLine(ZQ_ScriptTokenizer& line, bool)
{
    ZQ_ViewControl* control = findControlForLine(text(line, ZQ_ScriptRow::parameterControl), false);
    if (!control) return noSuchControl;
    control->connectParameter(text(line, ZQ_ScriptRow::parameterPort), text(line, ZQ_ScriptRow::parameterModule),
                              text(line, ZQ_ScriptRow::parameterParameter),
                              text(line, ZQ_ScriptRow::parameterValueString));
    return nullptr;
}

const char* ZQ_ViewMan::readControlLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const char* type = text(line, ZQ_ScriptRow::controlType);
    if (!type) return "no type";
    const char* name = text(line, ZQ_ScriptRow::controlName);
    int32_t numbers = 0;
    const bool hasBounds = line.getAttribute(ZQ_ScriptRow::controlBounds, numbers) != nullptr;
    const ZQ_Rect area{line.floats[0], line.floats[1], line.floats[2], line.floats[3]};
    if (hasBounds && !isFinite(area)) return "bounds not finite numbers";
    if (hasBounds && !withinEditorSides(area)) return "bounds beyond 8192 pixels a side";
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
    if (!control) return "no control type of that name";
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
        for (ZQ_ViewControl* up = scriptSession.getParseControl(); up && !parent; up = up->getParentControl())
            if (same(up->getName(), parentName)) parent = up;
        if (!parent) parent = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, parentName));
    }
    if (!parent)
    {
        ZQ_STD::logPrintf("CONSISTENCY ERROR: Control %s wants parent %s, but couldn't find it",
                          name ? name : "(null)", parentName ? parentName : "(null)");
        parent = root;
    }
    if (!parent) return "no root control";
    if (parent->getViewMan() != this) ZQ_STD::logPrintf("NOT SAME VIEWMAN - newParent->getViewMan() != this");
    parent->addChildControl(control, mask, true);
    scriptSession.setParsePosition(control, parent->isContainer() ? parent : scriptSession.getParseContainer());
    return nullptr;
}

const char* ZQ_ViewMan::readGrPropertyLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* graphicName = text(line, ZQ_ScriptRow::grPropertyGraphic);
    ZQ_Graphic* graphic = graphicName ? findGraphicAnyPath(graphicName) : nullptr;
    if (!graphic) return noSuchGraphic;
    const char* name = text(line, ZQ_ScriptRow::vPropertyName);
    const int32_t id = intAttribute(line, ZQ_ScriptRow::vPropertyId, 0);
    graphic->readProperty(name, id, text(line, ZQ_ScriptRow::vPropertyValue));
    return nullptr;
}

const char* ZQ_ViewMan::readGraphicLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const char* type = text(line, ZQ_ScriptRow::graphicType);
    if (!type) return "no type";
    const char* name = text(line, ZQ_ScriptRow::graphicName);
    ZQ_Graphic* graphic = name ? findGraphicAnyPath(name) : nullptr;
    if (!graphic)
    {
        graphic = makeShape(type, name ? name : "");
        if (!graphic) return noSuchGraphic;
        graphic->setPath(intAttribute(line, ZQ_ScriptRow::graphicPath, 0));
    }
    graphic->setOrigin(editable, !editable, false);
    return nullptr;
}

const char* ZQ_ViewMan::readDefaultLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* section = text(line, ZQ_ScriptRow::defaultType);
    const char* key = text(line, ZQ_ScriptRow::defaultProperty);
    const char* value = text(line, ZQ_ScriptRow::defaultValue);
    if (!section) return "type NULL";
    if (!key) return "property NULL";
    if (!value) return "value NULL";
    storePreference(section, key, value, intAttribute(line, ZQ_ScriptRow::defaultId, 0), 2, false);
    return nullptr;
}

const char* ZQ_ViewMan::readVPropertyLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* name = text(line, ZQ_ScriptRow::vPropertyName);
    const char* value = text(line, ZQ_ScriptRow::vPropertyValue);
    if (!value || !(same(name, "ObjectInstance") || same(name, "Author") || same(name, "Preference")))
        return "no view manager value of that name";
    if (same(name, "ObjectInstance") && !isControlIDCounter(value)) return "control id counter out of range";
    readVProperty(name, intAttribute(line, ZQ_ScriptRow::vPropertyId, 0), value);
    return nullptr;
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

bool hasUsableLocation(const ZQ_ColourScriptLine& colour)
{
    return !colour.hasLocation || std::isfinite(colour.location);
}
} // namespace

const char* ZQ_ViewMan::readColourLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const ZQ_ColourScriptLine read =
        colourLine(line, ZQ_ScriptRow::colourName, -1, ZQ_ScriptRow::colourRgba, ZQ_ScriptRow::colourLocation);
    if (!hasUsableLocation(read)) return noLocation;
    ZQ_Colour* colour = ::readColourLine(this, read, editable);
    if (!colour) return noColour;
    // A built-in colour that the edited script sets is the script's from now on, so saving keeps the value.
    if (editable && !colour->isPersistent()) colour->setOrigin(false, false, false);
    return nullptr;
}

const char* ZQ_ViewMan::readColourElementLine(ZQ_ScriptTokenizer& line, bool editable)
{
    const ZQ_ColourScriptLine read = colourLine(line, ZQ_ScriptRow::elementName, ZQ_ScriptRow::elementParent,
                                                ZQ_ScriptRow::elementRgba, ZQ_ScriptRow::elementLocation);
    if (!hasUsableLocation(read)) return noLocation;
    return ::readColourElementLine(this, read, editable) ? nullptr : noColour;
}

const char* ZQ_ViewMan::readListenerLine(ZQ_ScriptTokenizer& line, bool)
{
    auto* control = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, text(line, ZQ_ScriptRow::listenerControl)));
    auto* target = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, text(line, ZQ_ScriptRow::listenerListenTo)));
    if (!control || !target) return noSuchControl;
    const int32_t index = control->findListenerPort(text(line, ZQ_ScriptRow::listenerPort));
    ZQ_ControlPort* provider = target->findPort(text(line, ZQ_ScriptRow::listenerExtPort));
    if (index < 0 || !provider) return "no port of that name";
    control->setListener(index, provider);
    return nullptr;
}

const char* ZQ_ViewMan::readIncludeLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* fileName = text(line, ZQ_ScriptRow::includeFilename);
    if (!fileName) return "no filename";
    loadTheme(fileName);
    return nullptr;
}

const char* ZQ_ViewMan::readAlternativeLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* fileName = text(line, ZQ_ScriptRow::alternativeFilename);
    const char* name = text(line, ZQ_ScriptRow::alternativeName);
    if (!fileName || !name) return "no filename or name";
    if (checkScriptName(fileName)) addTheme(fileName, name, 0, false);
    return nullptr;
}

const char* ZQ_ViewMan::readThemeLine(ZQ_ScriptTokenizer& line, bool)
{
    const char* name = text(line, ZQ_ScriptRow::themeName);
    if (!name) return "no name";
    const ZQ_ThemeRecord* theme = findTheme(name);
    if (!theme) return "Script doesn't exist, can't load Theme";
    // Copies: the load may add themes and move the records.
    const std::filesystem::path scriptPath = theme->scriptPath;
    graphics.setCurrentPath(theme->graphicPathIndex);
    if (graphics.getCurrentPath() != 0)
        loadSetup(scriptPath, 0, nullptr);
    else
        loadTheme(scriptPath.string().c_str());
    return nullptr;
}

void ZQ_ViewMan::loadTheme(const char* fileName)
{
    ZQ_STD::logPrintf("filename %s", fileName ? fileName : "(null)");
    std::filesystem::path chosen = fileName ? fileName : "";
    if (same(fileName, "default"))
    {
        graphics.setCurrentPath(getStartupThemeIndex(chosen));
        // An installed theme's script lies in its own folder.
        if (graphics.getCurrentPath() != 0)
        {
            ZQ_STD::logPrintf("loadSetup %s", chosen.string().c_str());
            loadSetup(chosen, modes.isEditorEnabled() ? 1 : 0, nullptr);
            return;
        }
    }
    if (!checkScriptName(chosen.string().c_str())) return;
    if (!pathSlots.get(pathScripts))
    {
        ZQ_STD::logPrintf("Not a valid script path, can't load %s", chosen.string().c_str());
        return;
    }
    const std::filesystem::path file = *pathSlots.get(pathScripts) / chosen;
    ZQ_STD::logPrintf("loadSetup %s", file.string().c_str());
    loadSetup(file, modes.isEditorEnabled() ? 1 : 0, nullptr);
}

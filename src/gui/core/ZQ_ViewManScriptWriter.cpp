// The view manager's GUI-script writer: the whole GUI, or one control's children as a block. Scripts are
// laid out in memory and replace the file whole, so a failed save keeps the old script.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/editing/ZQ_ControlScriptWriter.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/PrefRec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
constexpr size_t blockPathCapacity = 512;

// Line 3 of each banner: the text after "*" and five tabs, up to the closing "*".
constexpr const char* defaultsTitle = "   Default/Pref Properties           ";
constexpr const char* coloursTitle = "   Colours                           ";
constexpr const char* graphicsTitle = " Graphics                            ";
constexpr const char* controlsTitle = " Controls                            ";
constexpr const char* blockControlsTitle = " Controls                           ";
constexpr const char* propertiesTitle = "Properties                           ";

void writeBanner(FILE* file, const char* title)
{
    const std::string stars(56, '*');
    const std::string blankLine = "\n*" + std::string(55, ' ') + "*";
    std::fprintf(file, "\n\n/%s%s\n*\t\t\t\t\t%s*%s\n%s/", stars.c_str(), blankLine.c_str(), title, blankLine.c_str(),
                 stars.c_str());
}

// A script in memory: open_memstream gives the FILE the objects write their lines to.
class MemoryScript
{
  public:
    MemoryScript() : file(open_memstream(&bytes, &size)) {}
    ~MemoryScript()
    {
        if (file) std::fclose(file);
        std::free(bytes);
    }
    MemoryScript(const MemoryScript&) = delete;
    MemoryScript& operator=(const MemoryScript&) = delete;
    FILE* get() const { return file; }
    // Closes the stream and replaces the file with what was written.
    bool storeAs(const std::filesystem::path& path)
    {
        const bool flushed = std::fclose(file) == 0;
        file = nullptr;
        if (!flushed ||
            ZQ_STD::replaceFileContent(boost::filesystem::path(path.string()), std::string_view(bytes, size)) !=
                ZQ_STD::ReplaceResult::Written)
        {
            ZQ_STD::logPrintf("Could not save %s, the old script is kept", path.string().c_str());
            return false;
        }
        return true;
    }

  private:
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file;
};

// A copy of the file under the first free name of name.bak, name.bak1, name.bak2 ..., none on failure.
std::optional<std::filesystem::path> keepBackup(const std::filesystem::path& file)
{
    constexpr int maxBackups = 1000;
    for (int n = 0; n < maxBackups; ++n)
    {
        std::filesystem::path backup = file;
        backup += n == 0 ? std::string(".bak") : ".bak" + std::to_string(n);
        std::error_code error;
        if (std::filesystem::exists(backup, error) || error) continue;
        if (!std::filesystem::copy_file(file, backup, error)) return std::nullopt;
        return backup;
    }
    return std::nullopt;
}

// A name that can become part of a file name beside the script.
bool isPlainName(const char* name)
{
    return name && name[0] && !std::strpbrk(name, "/\\") && !std::strstr(name, "..");
}
} // namespace

std::unique_ptr<ZQ_ViewControl> ZQ_ViewMan::makeReferenceControl(ZQ_ControlFactory factory)
{
    if (!factory || !registrar) return nullptr;
    ZQ_Rect area;
    for (const ZQ_ControlTypeRecord* type = registrar->getFirstType(); type; type = type->next)
        if (type->factory == factory) area = {0.0f, 0.0f, type->defaultWidth, type->defaultHeight};
    const int32_t counter = controlID;
    std::unique_ptr<ZQ_ViewControl> made(factory(this, area));
    controlID = counter;
    return made;
}

void ZQ_ViewMan::saveSetup()
{
    ZQ_ViewControl* edited = getEditRoot();
    if (edited)
        edited->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_DisposedCheck, 0, nullptr);
    ZQ_STD::logPrintf("saving to %s", scriptSession.getCurrentScript().string().c_str());
    MemoryScript script;
    FILE* file = script.get();
    if (!file || scriptSession.getCurrentScript().empty())
    {
        ZQ_STD::logPrintf("Contact us - I'll have our support team assigned to you");
        return;
    }
    if (const std::vector<const PrefRec*> defaults = getDefaultPreferences(); !defaults.empty())
    {
        writeBanner(file, defaultsTitle);
        for (const PrefRec* entry : defaults)
            std::fprintf(file, "\n\nDEFAULT type='%s' property='%s' id='%d' value='%s'", entry->section,
                         entry->key, int(entry->id), entry->value);
        ZQ_STD::logPrintf("%d preferences written", int(defaults.size()));
    }
    if (graphics.getFirstColour())
    {
        writeBanner(file, coloursTitle);
        broadcastScriptPass(*this, int32_t(ZQ_GuiObject::flagColour), ZQ_Message_WriteScript, file);
    }
    if (ZQ_Graphic* firstGraphic = graphics.getFirstGraphic())
    {
        writeBanner(file, graphicsTitle);
        // Every GRAPHIC line first, then the graphics' extra lines, in the order of the list.
        for (ZQ_Message pass : {ZQ_Message_WriteScript, ZQ_Message_WriteProperties})
            for (ZQ_Tree* graphic = firstGraphic; graphic; graphic = graphic->getNext())
                sendScriptPass(*graphic, this, pass, file);
    }
    if (ZQ_ViewControl* first = edited ? edited->getFirstChildControl() : nullptr)
    {
        writeBanner(file, controlsTitle);
        ZQ_ControlScriptWriter::writeControls(first, file);
        writeBanner(file, propertiesTitle);
        broadcastScriptPass(*edited, int32_t(ZQ_GuiObject::flagControl), ZQ_Message_WriteProperties, file);
    }
    // The lines the reader could not use go back as they came, for a later reader or a person to mend.
    const std::vector<std::string>& keptScriptLines = scriptSession.getKeptLines();
    for (size_t i = 0; i < keptScriptLines.size(); ++i)
    {
        std::fputs(i == 0 ? "\n\n" : "\n", file);
        std::fputs(keptScriptLines[i].c_str(), file);
    }
    std::fprintf(file, "\n\nV_PROPERTY name='ObjectInstance' id='0' value='%d'", int(controlID));
    if (!keepIncludedScript()) return;
    // A saved script ends the undo history; one that was not saved keeps it.
    if (script.storeAs(scriptSession.getCurrentScript()) && !undoHistory.isEmpty())
    {
        flushUndoHistory();
        anchors.firstTimer = nullptr;
        rebuildTimerControlList();
    }
}

bool ZQ_ViewMan::keepIncludedScript() const
{
    std::error_code error;
    if (!scriptSession.isCurrentScriptIncluded() || !std::filesystem::exists(scriptSession.getCurrentScript(), error)) return true;
    // The whole GUI goes into a script that another one includes: what it held stays beside it.
    const std::optional<std::filesystem::path> backup = keepBackup(scriptSession.getCurrentScript());
    if (!backup)
    {
        ZQ_STD::logPrintf("Could not keep a backup of the included script %s, not saved",
                          scriptSession.getCurrentScript().string().c_str());
        return false;
    }
    ZQ_STD::logPrintf("Saving into the included script %s: its text before is kept in %s",
                      scriptSession.getCurrentScript().string().c_str(), backup->string().c_str());
    return true;
}

void ZQ_ViewMan::saveControlScript(ZQ_ViewControl* control)
{
    if (!control) return;
    const std::string script = scriptSession.getCurrentScript().string();
    const char* name = control->getName();
    if (!isPlainName(name) || script.size() < 4)
    {
        ZQ_STD::logPrintf("No block file for the control '%s'", name ? name : "(null)");
        return;
    }
    const std::string path = script.substr(0, script.size() - 4) + name + ".txt";
    if (path.size() >= blockPathCapacity)
    {
        ZQ_STD::logPrintf("Block path too long, not saved: %s", path.c_str());
        return;
    }
    ZQ_STD::logPrintf("saving to %s", path.c_str());
    MemoryScript block;
    FILE* file = block.get();
    if (!file)
    {
        ZQ_STD::logPrintf("Contact us - I'll have our support team assigned to you");
        return;
    }
    if (ZQ_ViewControl* first = control->getFirstChildControl())
    {
        const std::string ownName = name;
        control->setName(placeholderName);
        writeBanner(file, blockControlsTitle);
        ZQ_ControlScriptWriter::writeControls(first, file);
        writeBanner(file, propertiesTitle);
        ZQ_ControlScriptWriter::writeAllProperties(first, file);
        control->setName(ownName.c_str());
    }
    block.storeAs(path);
}

#pragma once
// Clipboard items: what the editor moves between its views, the system clipboard and the desktop.
#include "foundation/ZQ_Rect.h"
#include "foundation/ZQ_UserDataMixIn.h"
#include "platform/ZQ_ClipboardType.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ZQ_Graphic;
class ZQ_NativeWindow;

namespace ZQ_Clipboard
{
// The kind of an item: 1 files and folders.
using Kind = int32_t;
// 0 files from the system, 2 items from the preset selector.
using DropSource = int32_t;

constexpr Kind filesType = 1;

class Item;
class Clipboard;

// Files a promiser produced after the call that asked for them returned (it asked the user first), and
// the item as it made them (its user data may name their origins).
using ProducedLater = std::function<void(const Item& item, const std::vector<std::filesystem::path>& files)>;

// Produces an item's files when they are asked for: into result, or, when it has to ask the user first,
// later to `later` (when given).
class Promiser
{
  public:
    virtual ~Promiser() = default;
    virtual void providePromisedFiles(std::vector<std::filesystem::path>& result, const Item& item,
                                      const std::filesystem::path& folder, const ProducedLater& later) = 0;
};

// How a dragged item is pictured beside the pointer: a row with an icon and a text, in GUI units.
// Empty at first: all numbers 0, no text, the default colours.
struct DragImageRecord
{
    ZQ_Rect row;
    ZQ_Rect icon;
    ZQ_Graphic* iconGraphic = nullptr; // not owned; none draws no icon
    ZQ_Rect textRect;                  // a width of 0 reaches to the row's end
    std::string text;
    uint32_t textColour = 0x000000FF; // RGBA
    uint32_t backgroundColour = 0xFFFFFFFF;
    float textSize = 0.0f;
    float textOffset = 0.0f;
};

// The view that started a drag of its items. The drag layer calls the three operations of the first
// group; the view answers through the virtual ones, in the order the drag needs them.
class Initiator
{
  public:
    virtual ~Initiator() = default;
    // The clipboard gets this initiator, the items it collects and the operations it offers.
    void fillClipboard(Clipboard& clipboard);
    uint32_t getOfferedOperations() { return getAllowedOperations(); }
    // The dragged files were moved by the receiver; droppedHere when it was this editor's window.
    void filesMoved(const std::vector<std::filesystem::path>& files, bool droppedHere)
    {
        filesMovedAway(files, droppedHere);
    }

    // Appends the items of the drag.
    virtual void collectItems(std::vector<Item>& items) = 0;
    // The drop operations the drag offers (ZQ_DragDrop::Operation bits).
    virtual uint32_t getAllowedOperations() = 0;
    virtual void filesMovedAway(const std::vector<std::filesystem::path>& files, bool droppedHere) = 0;
    // The module type of the presets dragged, which receivers compare with their own; empty for others.
    virtual std::string getShortModuleType() const { return {}; }
    // Fills the picture of the dragged item at the path (empty: the drag's own item) for the operation;
    // an empty record draws nothing.
    virtual DragImageRecord& describeDrop(DragImageRecord& record, const std::filesystem::path&, int32_t)
    {
        return record;
    }
};

using Paths = std::vector<std::filesystem::path>;
using Bytes = std::vector<uint8_t>;
using Payload = boost::variant<Paths, Bytes, std::string, Promiser*>;

class Item : public ZQ_UserDataMixIn
{
  public:
    Item() = default;
    Item(Kind type, Payload payload, int32_t fileType = 0, bool promised = false)
        : type(type), fileType(fileType), promised(promised), payload(std::move(payload))
    {
    }

    // The files of a promised item in that folder: the path it was produced to already when its
    // "PromisedPath" is the folder, else what its promiser produces there. Throws boost::bad_get when
    // the payload is no promiser. Files produced once the user answered go to `later`.
    Paths getFiles(const std::filesystem::path& folder, const ProducedLater& later = {}) const;
    // For an unpromised file item: false once a listed path is known to lie on another volume than the
    // folder, else true; none for other items. Throws boost::bad_get when a file item holds no paths.
    std::optional<bool> containsPathUnder(const std::filesystem::path& folder) const;

    Kind type = 0;
    int32_t fileType = kTypeUnusable; // the Type detected for items made from paths
    bool promised = false;
    Payload payload;
};

// The dragged or copied items, the view that offered them (null from outside the editor) and the drop
// operations offered.
class Clipboard
{
  public:
    void clear()
    {
        items.clear();
        initiator = nullptr;
        offeredOperations = 0;
    }

    std::vector<Item> items;
    Initiator* initiator = nullptr;
    uint32_t offeredOperations = 0;
};

// How long a paste waits for the other client's answer.
constexpr int32_t pasteTimeoutMs = 1000;
// Puts the items on the system clipboard, or the selected text when `selection` is set: the first text
// as UTF-8, the paths of unpromised file items as a text/uri-list.
void copyToSystem(ZQ_NativeWindow& window, const std::vector<Item>& items, bool selection);
// What the system clipboard holds, as items: its files as one file item ("DropSource" 0), its text as
// an item of type 0. Empty when nothing came in time.
std::vector<Item> pasteFromSystem(ZQ_NativeWindow& window, bool selection);

// A private folder for the promised files of one drag: a fresh 0700 folder inside
// "com.q-vo.clipboard-promises" in the user's temporary folder. Empty when it cannot be made.
std::filesystem::path createPromisesFolder();
// Removes one drag's promises folder with its contents, and nothing else.
void removePromisesFolder(const std::filesystem::path& folder);
} // namespace ZQ_Clipboard

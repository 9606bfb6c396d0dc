#pragma once
// Clipboard items: what the editor moves between its views, the system clipboard and the desktop.
#include "foundation/ZQ_UserDataMixIn.h"
#include "platform/ZQ_ClipboardType.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The view that started a drag of its items.
class Initiator
{
  public:
    virtual ~Initiator() = default;
    virtual void fillClipboard(Clipboard& clipboard) = 0;
    virtual uint32_t getOfferedOperations() = 0;
    // The dragged files were moved by the receiver; droppedHere when it was this editor's window.
    virtual void filesMoved(const std::vector<std::filesystem::path>& files, bool droppedHere) = 0;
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

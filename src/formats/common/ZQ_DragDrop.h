#pragma once
// Drag sessions: the feedback a receiver gives while something is dragged over it, the state of one
// session, the rule that picks the drop operation, and how operations map to the system's actions.
#include "formats/common/ZQ_Clipboard.h"
#include "platform/ZQ_NativeWindow.h"

#include <cstdint>
#include <string>

class ZQ_IViewMan;

namespace ZQ_DragDrop
{
// Drop operations, as bits: receivers accept a set, sessions offer one.
enum Operation : uint32_t
{
    OfferedFromOutside = 1, // set on every outside drag that offers anything; a move
    Move = 2,
    Copy = 4,
    Link = 8,
    MoveInto = 16,
    CopyInto = 32,
};

// The system's drop actions: the window layer's.
using DropEffect = ZQ_DropEffect;
inline constexpr DropEffect EffectNone = ZQ_DropNone;
inline constexpr DropEffect EffectCopy = ZQ_DropCopy;
inline constexpr DropEffect EffectMove = ZQ_DropMove;
inline constexpr DropEffect EffectLink = ZQ_DropLink;

// Key flags of a session.
enum KeyFlag : uint32_t
{
    ShiftKey = 1,
    ControlKey = 2,
    AltKey = 4,
};

struct Feedback
{
    int32_t code = 0;
    std::string message = "Not Allowed"; // may hold %1, replaced by the insert when shown
    std::string insert;
    int32_t operation = 0; // the chosen operation bit, 0 none
};

class SessionCore
{
  public:
    enum State : int32_t
    {
        Idle = 0,
        Armed = 1, // a view started a drag that has not left its window
        Dragging = 2,
    };

    virtual ~SessionCore() = default;
    // Empties the clipboard and goes idle with reset feedback.
    virtual void reset();

    // Marks a change when the message differs, or is the same non-empty text with another insert;
    // the caller moves the feedback in afterwards.
    void setFeedback(const Feedback& next);
    void resetFeedback();

    int32_t state = Idle;
    ZQ_Clipboard::Clipboard clipboard;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t keyFlags = 0;
    Feedback feedback;
    bool feedbackChanged = false;
    bool droppedHere = false; // the drop landed in this editor's window
    int32_t fileCount = 0;    // the files of the dragged items, counted when the drag leaves
};

// The handle receivers get; it refers to the view manager's session core.
class Session
{
  public:
    explicit Session(SessionCore* core = nullptr) : core(core) {}
    virtual ~Session() = default;
    void setCore(SessionCore* next) { core = next; }
    SessionCore* getCore() const { return core; }

  private:
    SessionCore* core;
};

// The first of the preferred operations that the receiver accepts and the session offers (Control
// swaps move and copy against moveByDefault); stored in the feedback and the session's feedback.
int32_t chooseDropOperation(Feedback& feedback, Session& session, uint32_t accepted, bool moveByDefault);

DropEffect operationToDropEffect(int32_t operation);
// The operations an outside drag offers with these allowed actions.
uint32_t operationsFromEffects(uint32_t effects);
// The actions a drag of ours allows for these offered operations; link always.
uint32_t effectsForOperations(uint32_t operations);
// The image shown beside the pointer: 0 none, 1 copy, 2 move, 4 link, 6 label, 8 no image.
int32_t dropImageType(int32_t operation);

// What the editor shows of a drag over its window. Drags between X clients carry no description for
// the window system to show beside the pointer: the editor's status display shows the text.
struct DropDescription
{
    int32_t imageType = -1; // dropImageType; -1 none shown
    std::string text;       // the message with its first %1 replaced by the insert
};
// Sets the description and has the view manager show the drag session's feedback in its status
// display; false when it has none to show it in (the description is set all the same).
bool setClipboardSymbolAndText(ZQ_IViewMan& viewMan, DropDescription& description, int32_t imageType,
                               const std::string& message, const std::string& insert);
// The same with image type -1 and empty texts: no drop is shown.
void clearClipboardSymbolAndText(ZQ_IViewMan& viewMan, DropDescription& description);

// The text/uri-list of the paths: file: URIs, percent-encoded, each line ended by CR LF.
std::string makeFileList(const ZQ_Clipboard::Paths& paths);
// The local paths of a text/uri-list in order; comments and URIs other than file: are skipped.
ZQ_Clipboard::Paths pathsFromUriList(const std::string& uriList);
} // namespace ZQ_DragDrop

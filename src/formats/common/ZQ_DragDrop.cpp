#include "formats/common/ZQ_DragDrop.h"

#include "formats/common/ZQ_IViewMan.h"

#include <cstdio>

namespace ZQ_DragDrop
{
void SessionCore::reset()
{
    clipboard.clear();
    state = Idle;
    resetFeedback();
}

void SessionCore::setFeedback(const Feedback& next)
{
    if (next.message != feedback.message || (!next.message.empty() && next.insert != feedback.insert))
        feedbackChanged = true;
}

void SessionCore::resetFeedback()
{
    if (!feedback.message.empty()) feedbackChanged = true;
    feedback = Feedback();
}

int32_t chooseDropOperation(Feedback& feedback, Session& session, uint32_t accepted, bool moveByDefault)
{
    SessionCore& core = *session.getCore();
    const uint32_t candidates = accepted & core.clipboard.offeredOperations;
    const bool control = (core.keyFlags & ControlKey) != 0;
    static constexpr uint32_t copyFirst[] = {Copy, Move, MoveInto, CopyInto, OfferedFromOutside};
    static constexpr uint32_t moveFirst[] = {Move, Copy, CopyInto, MoveInto, OfferedFromOutside};
    int32_t chosen = 0;
    for (uint32_t operation : moveByDefault == control ? copyFirst : moveFirst)
        if (candidates & operation)
        {
            chosen = int32_t(operation);
            break;
        }
    feedback.operation = chosen;
    core.feedback.operation = chosen;
    return chosen;
}

DropEffect operationToDropEffect(int32_t operation)
{
    switch (operation)
    {
    case OfferedFromOutside:
    case Move:
    case MoveInto:
        return EffectMove;
    case Copy:
    case CopyInto:
        return EffectCopy;
    case Link:
        return EffectLink;
    default:
        return EffectNone;
    }
}

uint32_t operationsFromEffects(uint32_t effects)
{
    uint32_t operations = 0;
    if (effects & EffectMove) operations |= Move;
    if (effects & EffectCopy) operations |= Copy;
    if (effects & EffectLink) operations |= Link;
    if (operations) operations |= OfferedFromOutside;
    return operations;
}

uint32_t effectsForOperations(uint32_t operations)
{
    uint32_t effects = EffectLink;
    if (operations & (OfferedFromOutside | Move | MoveInto)) effects |= EffectMove;
    if (operations & (Copy | CopyInto)) effects |= EffectCopy;
    return effects;
}

int32_t dropImageType(int32_t operation)
{
    switch (operation)
    {
    case 0:
        return 0;
    case OfferedFromOutside:
    case Move:
        return 2;
    case Copy:
        return 1;
    case Link:
        return 4;
    case MoveInto:
    case CopyInto:
        return 6;
    default:
        return 8;
    }
}

bool setClipboardSymbolAndText(ZQ_IViewMan& viewMan, DropDescription& description, int32_t imageType,
                               const std::string& message, const std::string& insert)
{
    description.imageType = imageType;
    description.text = message;
    if (size_t at = description.text.find("%1"); at != std::string::npos)
        description.text.replace(at, 2, insert);
    return viewMan.showDropFeedback(&viewMan.getDragSession());
}

void clearClipboardSymbolAndText(ZQ_IViewMan& viewMan, DropDescription& description)
{
    description = DropDescription();
    viewMan.showDropFeedback(nullptr);
}

namespace
{
// Unreserved characters and the path separator stay; every other byte is %XX.
std::string percentEncoded(const std::string& path)
{
    std::string encoded;
    for (unsigned char c : path)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/')
            encoded += char(c);
        else
        {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// None when an escape is broken or decodes to a NUL byte.
std::optional<std::string> percentDecoded(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        decoded += char(high * 16 + low);
        i += 2;
    }
    return decoded;
}

// The path of a file: URI on this machine: "file:///p", "file://localhost/p" or "file:/p".
std::optional<std::string> localPathOf(const std::string& uri)
{
    static const std::string scheme = "file:";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = uri.substr(scheme.size());
    if (rest.compare(0, 2, "//") == 0)
    {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return std::nullopt;
        const std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    return percentDecoded(rest);
}
} // namespace

std::string makeFileList(const ZQ_Clipboard::Paths& paths)
{
    std::string list;
    for (const std::filesystem::path& path : paths)
        list += "file://" + percentEncoded(path.string()) + "\r\n";
    return list;
}

ZQ_Clipboard::Paths pathsFromUriList(const std::string& uriList)
{
    ZQ_Clipboard::Paths paths;
    size_t start = 0;
    while (start < uriList.size())
    {
        size_t end = uriList.find('\n', start);
        if (end == std::string::npos) end = uriList.size();
        std::string line = uriList.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = localPathOf(line)) paths.emplace_back(*path);
    }
    return paths;
}
} // namespace ZQ_DragDrop

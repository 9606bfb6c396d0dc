/*
 * Breaks object names into parts and recognises the special words in them. The parts are kept in
 * the keyword manager's nameParts, so a new split overwrites the previous one.
 */
#include "script/ZQ_ObjectNames.h"

#include "foundation/ZQ_Log.h"
#include "script/KeyWordMan.h"

#include <cstring>
#include <string_view>

int splitDottedName(KeyWordMan& keywords, const char* name)
{
    constexpr int kParts = ZQ_ScriptLimits::kObjectParts;
    constexpr std::size_t kLength = ZQ_ScriptLimits::kObjectPartLength;
    std::string_view rest(name);
    int count = 0;
    while (count < kParts)
    {
        std::size_t dot = rest.find('.');
        if (count == kParts - 1 && dot != std::string_view::npos)
        {
            ZQ_STD::logPrintf("Eeeek, more than 7 dots in an Object. That doesn't work here/n");
            dot = std::string_view::npos; // the rest goes into the last part
        }
        const std::string_view part = rest.substr(0, dot);
        char* target = keywords.nameParts[count];
        const std::size_t length = part.size() < kLength ? part.size() : kLength;
        // Longer parts are cut to 31 characters without a log line; the terminator then goes to
        // index 31.
        std::memcpy(target, part.data(), length);
        target[length] = '\0';
        ++count;
        if (dot == std::string_view::npos) break;
        // A dot at the end leaves an empty rest, which still counts as a part: "A." gives "A" and
        // "", so 2.
        rest.remove_prefix(dot + 1);
    }
    // Unused parts are emptied so that nothing from a longer, earlier name remains.
    for (int i = count; i < kParts; ++i)
        keywords.nameParts[i][0] = '\0';
    return count;
}

bool parseParameterIndex(const char* text, int& index)
{
    constexpr std::string_view word = "Parameter";
    const std::string_view name(text);
    if (name.substr(0, word.size()) != word)
    {
        index = 0;
        return false;
    }
    const std::string_view digits = name.substr(word.size());
    if (digits.empty())
    {
        index = 1;
        return false;
    }
    long value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
        {
            index = 0;
            return false;
        }
        // Further digits are checked but no longer added once the value has nine digits, which
        // keeps it within an int: "Parameter12345678901" gives 123456789.
        if (value < 100000000) value = value * 10 + (c - '0');
    }
    index = static_cast<int>(value);
    return true;
}

int fieldSelector(const char* part)
{
    static constexpr const char* kNames[] = {"type", "id", "min", "max", "moduleID", "modSource"};
    // The order of kNames must follow ZQ_FieldSelector, because position plus one is the selector:
    // "min" at 2 gives FIELD_MIN, 3.
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(part, kNames[i]) == 0) return i + 1;
    return -1;
}

bool isIntField(int selector)
{
    return selector == FIELD_TYPE || selector == FIELD_ID || selector == FIELD_MODULE_ID ||
           selector == FIELD_MOD_SOURCE;
}

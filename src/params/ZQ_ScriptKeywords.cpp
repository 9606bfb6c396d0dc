/*
 * Cuts a name at its dots in one pass, copying each piece into a slot of fixed size.
 */
#include "params/ZQ_ScriptKeywords.h"

#include "foundation/ZQ_Log.h"

// The name must not be null. An empty one gives one empty part, "a..b" three with the middle one
// empty; slots past the returned count keep their old text.
int32_t splitDottedName(char (&parts)[ZQ_ScriptKeywords::numNameParts][32], const char* name)
{
    int32_t count = 0;
    const char* part = name;
    for (;;)
    {
        const char* end = part;
        while (*end && *end != '.')
            ++end;
        // From the ninth part on, each lands in slot 7 and the result stays 8.
        if (count == ZQ_ScriptKeywords::numNameParts)
        {
            ZQ_STD::logPrintf("Eeeek, more than 7 dots in an Object. That doesn't work here/n");
            count = ZQ_ScriptKeywords::numNameParts - 1;
        }
        size_t length = size_t(end - part) < 31 ? size_t(end - part) : 31;
        for (size_t i = 0; i < length; ++i)
            parts[count][i] = part[i];
        parts[count][length] = 0;
        ++count;
        if (!*end) return count;
        part = end + 1;
    }
}

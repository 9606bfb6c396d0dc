#include "presets/database/ZQ_TuningFile.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextLineReader.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int lineBufferSize = 512;
constexpr float highestPitch = 150.0f;

const char* skipBlanks(const char* at)
{
    while (*at == ' ' || *at == '\t')
        ++at;
    return at;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number stands at the text: the scanner's "%f" counts a conversion even without digits.
bool startsNumber(const char* at)
{
    if (*at == '-') ++at;
    if (*at == '.' || *at == ',') ++at;
    return isDigit(*at);
}

// A note line: "note N" with N from 0 to 127, then "=" and the pitch in cents. A line without "="
// is passed over; one whose pitch cannot be read is logged and keeps the note's value.
void applyNoteLine(TuningTable& table, const char* line)
{
    int note = -1;
    if (ZQ_STD::SScanf(line, "note %d", &note) != 1 || note < 0 || note >= int(table.size())) return;
    const char* equals = std::strchr(line, '=');
    if (!equals) return;
    const char* value = skipBlanks(equals + 1);
    float cents = 0.0f;
    const int found = startsNumber(value) ? ZQ_STD::SScanf(value, "%f", &cents) : 0;
    if (found != 1)
        ZQ_STD::logPrintf("bad line! found vars: %d", found);
    else if (!std::isfinite(cents * 0.01f)) // a pitch no oscillator can take
        ZQ_STD::logPrintf("bad line! pitch out of range: %s", line);
    else
        table[size_t(note)] = cents * 0.01f;
}
} // namespace

TuningTable& parseTuningText(TuningTable& table, const char* text)
{
    for (size_t note = 0; note < table.size(); ++note)
        table[note] = float(note);
    for (const char* header : {"[Tuning]", "[Exact Tuning]"})
        if (const char* found = std::strstr(text, header))
            parseTuningSection(table, found + std::strlen(header));
    return table;
}

void parseTuningSection(TuningTable& table, const char* text)
{
    ZQ_TextLineReader reader(text);
    char buffer[lineBufferSize];
    while (reader.readLine(buffer, lineBufferSize - 1) > 0)
    {
        const char* line = skipBlanks(buffer);
        if (*line == '[') return;
        if (*line == ';' || *line == 0) continue;
        applyNoteLine(table, line);
    }
}

float clampedTuningValue(const TuningTable& table, int note)
{
    const float value = table[size_t(note)];
    return value > highestPitch ? highestPitch : value;
}

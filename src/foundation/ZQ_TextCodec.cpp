#include "foundation/ZQ_TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ZQ_STD
{
namespace
{
constexpr int32_t referenceLongCount = 10;
constexpr int32_t referenceByteCount = 26;
constexpr int32_t lineLength = 64;
constexpr int32_t headerLength = 1 + referenceLongCount * 9 + referenceByteCount * 3; // "?" to "!"
constexpr int32_t maxItemLetters = 15;
constexpr int32_t maxCountDigits = 15;

uint32_t loadWord(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Writes characters with a line feed after every 64th of a line and sums them for the checksum.
class TextWriter
{
  public:
    explicit TextWriter(char* target) : target(target) {}

    void put(char c)
    {
        target[written++] = c;
        sum += static_cast<unsigned char>(c);
        if (++column == lineLength)
        {
            target[written++] = '\n';
            column = 0;
        }
    }

    void putByte(uint8_t byte)
    {
        put(static_cast<char>('a' + (byte >> 4)));
        put(static_cast<char>('a' + (byte & 15)));
    }

    void putNumber(uint32_t value)
    {
        char digits[10];
        int32_t count = 0;
        do
            digits[count++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        while (count > 0)
            put(digits[--count]);
    }

    // 63 for the "?" plus every character written after it; line feeds do not count.
    uint32_t checksum() const { return sum; }
    int32_t length() const { return written; }

  private:
    char* target;
    int32_t written = 0;
    int32_t column = 0;
    uint32_t sum = 0;
};

struct ReferenceLong
{
    uint32_t value = 0; // the four bytes as they stand in the data; unused slots hold zeros
    uint32_t count = 0;
    uint32_t firstWord = UINT32_MAX;

    // Larger counts first; among equal counts the word met first.
    bool ranksAbove(const ReferenceLong& other) const
    {
        return count != other.count ? count > other.count : firstWord < other.firstWord;
    }
};

void insertRanked(ReferenceLong (&slots)[referenceLongCount], const ReferenceLong& candidate)
{
    for (int32_t slot = 0; slot < referenceLongCount; ++slot)
        if (candidate.ranksAbove(slots[slot]))
        {
            std::copy_backward(slots + slot, slots + referenceLongCount - 1, slots + referenceLongCount);
            slots[slot] = candidate;
            return;
        }
}

// The ten most frequent aligned words whose bytes are not all equal. Sorting word indices in the
// target's scratch space gives the same table as counting every word against every later one.
void findReferenceLongs(const uint8_t* data, int32_t length, char* scratch,
                        ReferenceLong (&slots)[referenceLongCount])
{
    auto* indices = reinterpret_cast<uint32_t*>(
        scratch +
        (alignof(uint32_t) - reinterpret_cast<uintptr_t>(scratch) % alignof(uint32_t)) % alignof(uint32_t));
    uint32_t words = 0;
    for (uint32_t word = 0; word < static_cast<uint32_t>(length) / 4; ++word)
    {
        const uint8_t* bytes = data + 4 * word;
        if (bytes[0] != bytes[1] || bytes[1] != bytes[2] || bytes[2] != bytes[3]) indices[words++] = word;
    }
    std::sort(indices, indices + words,
              [data](uint32_t a, uint32_t b)
              {
                  uint32_t wordA = loadWord(data + 4 * a);
                  uint32_t wordB = loadWord(data + 4 * b);
                  return wordA != wordB ? wordA < wordB : a < b;
              });
    for (uint32_t group = 0; group < words;)
    {
        uint32_t value = loadWord(data + 4 * indices[group]);
        uint32_t end = group + 1;
        while (end < words && loadWord(data + 4 * indices[end]) == value)
            ++end;
        insertRanked(slots, {value, end - group, indices[group]});
        group = end;
    }
    std::memset(
        scratch, 0,
        std::max<size_t>(static_cast<size_t>(length), reinterpret_cast<char*>(indices + words) - scratch));
}

// The 26 byte values with the most runs, counting the runs that the reference longs take over as gone.
void findReferenceBytes(const uint8_t* data, int32_t length, const ReferenceLong (&slots)[referenceLongCount],
                        uint8_t (&referenceBytes)[referenceByteCount])
{
    int32_t runs[256] = {};
    for (int32_t i = 0; i < length; ++i)
        if (i == 0 || data[i] != data[i - 1]) ++runs[data[i]];
    for (const ReferenceLong& slot : slots)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &slot.value, 4);
        runs[bytes[0]] -= static_cast<int32_t>(slot.count);
        for (int32_t i = 1; i < 4; ++i)
            if (bytes[i] != bytes[i - 1]) runs[bytes[i]] -= static_cast<int32_t>(slot.count);
    }
    uint8_t order[256];
    for (int32_t value = 0; value < 256; ++value)
        order[value] = static_cast<uint8_t>(value);
    // Counts compare unsigned, so a count driven below zero ranks first.
    std::sort(order, order + 256,
              [&runs](uint8_t a, uint8_t b)
              {
                  auto runsA = static_cast<uint32_t>(runs[a]);
                  auto runsB = static_cast<uint32_t>(runs[b]);
                  return runsA != runsB ? runsA > runsB : a < b;
              });
    std::copy(order, order + referenceByteCount, referenceBytes);
}

void writeReferenceSection(TextWriter& writer, const ReferenceLong (&slots)[referenceLongCount],
                           const uint8_t (&referenceBytes)[referenceByteCount])
{
    writer.put('?');
    for (const ReferenceLong& slot : slots)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &slot.value, 4);
        for (uint8_t byte : bytes)
            writer.putByte(byte);
        writer.put(':');
    }
    for (int32_t i = 0; i < referenceByteCount; ++i)
    {
        writer.putByte(referenceBytes[i]);
        writer.put(i + 1 < referenceByteCount ? ':' : '!');
    }
}

void writeTokens(TextWriter& writer, const uint8_t* data, int32_t length,
                 const ReferenceLong (&slots)[referenceLongCount],
                 const uint8_t (&referenceBytes)[referenceByteCount])
{
    int32_t letterOf[256];
    std::fill(letterOf, letterOf + 256, -1);
    for (int32_t i = 0; i < referenceByteCount; ++i)
        letterOf[referenceBytes[i]] = i;

    bool longTokens = length % 4 == 0;
    uint32_t repeats = 0;
    int32_t remembered = -1;
    auto flushRepeats = [&]
    {
        if (repeats != 0) writer.putNumber(repeats);
        repeats = 0;
    };
    for (int32_t p = 0; p < length;)
    {
        if (longTokens && length - p >= 4)
        {
            uint32_t word = loadWord(data + p);
            int32_t slot = 0;
            while (slot < referenceLongCount && slots[slot].value != word)
                ++slot;
            if (slot < referenceLongCount)
            {
                flushRepeats();
                writer.put(static_cast<char>('q' + slot));
                uint32_t wordRepeats = 0;
                for (p += 4; length - p >= 4 && loadWord(data + p) == word; p += 4)
                    ++wordRepeats;
                if (wordRepeats != 0) writer.putNumber(wordRepeats);
                remembered = -1;
                continue;
            }
        }
        uint8_t byte = data[p++];
        if (byte == remembered)
        {
            ++repeats;
            continue;
        }
        flushRepeats();
        remembered = byte;
        if (letterOf[byte] >= 0)
            writer.put(static_cast<char>('A' + letterOf[byte]));
        else
            writer.putByte(byte);
    }
    flushRepeats();
}

// Decoding --------------------------------------------------------------------------------------------

// One block of text: the "?" and the "=" found, every read kept at or before the "=".
struct Block
{
    const unsigned char* text;
    int32_t position; // next character to read
    int32_t end;      // the "="

    void skipBlanks()
    {
        while (position < end && text[position] <= 0x20)
            ++position;
    }
};

bool isBlankOrControl(unsigned char c)
{
    return c <= 0x20;
}

// Finds "?" and "=" and compares the checksum behind the "=", all within the first `limit` characters.
bool checkBlock(const char* text, size_t limit, Block& block)
{
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t open = 0;
    while (open < limit && bytes[open] != 0 && bytes[open] != '?')
        ++open;
    if (open >= limit || bytes[open] != '?' || open >= size_t(INT32_MAX)) return false;
    limit = std::min(limit, size_t(INT32_MAX));
    auto within = [&](size_t at) { return at < limit && bytes[at] != 0; };
    size_t position = open + 1;
    uint32_t sum = '?';
    for (; within(position) && bytes[position] != '='; ++position)
        if (!isBlankOrControl(bytes[position])) sum += bytes[position];
    if (!within(position)) return false;
    block = {bytes, static_cast<int32_t>(open) + 1, static_cast<int32_t>(position)};

    char digits[12];
    int32_t digitCount = std::snprintf(digits, sizeof digits, "%u", sum);
    ++position;
    for (int32_t i = 0; i < digitCount; ++i, ++position)
    {
        while (within(position) && isBlankOrControl(bytes[position]))
            ++position;
        if (!within(position)) return false;
        if (bytes[position] != static_cast<unsigned char>(digits[i]))
        {
            std::printf("Checksum mismatch: %d\n", static_cast<int32_t>(sum));
            return false;
        }
    }
    return true;
}

struct References
{
    uint8_t longs[referenceLongCount][4] = {};
    uint8_t bytes[referenceByteCount] = {};
};

uint8_t letterPair(uint8_t high, uint8_t low)
{
    return static_cast<uint8_t>(((high & 15) << 4) | (low & 15));
}

bool readReferenceSection(Block& block, References& references)
{
    int32_t longs = 0;
    int32_t bytes = 0;
    uint8_t letters[maxItemLetters];
    int32_t letterCount = 0;
    for (;;)
    {
        // A block whose "=" comes before the "!" ends too early as well.
        if (block.position >= block.end)
        {
            std::printf("reached EOF too early!\n");
            return false;
        }
        unsigned char c = block.text[block.position++];
        if (isBlankOrControl(c)) continue;
        if (c >= 'a')
        {
            if (letterCount == maxItemLetters) return false;
            letters[letterCount++] = static_cast<uint8_t>(c - 'a');
            continue;
        }
        if (letterCount == 8)
        {
            if (longs == referenceLongCount)
            {
                std::printf("more than 10 reference longs!\n");
                return false;
            }
            for (int32_t i = 0; i < 4; ++i)
                references.longs[longs][i] = letterPair(letters[2 * i], letters[2 * i + 1]);
            ++longs;
        }
        else if (letterCount == 2)
        {
            if (bytes == referenceByteCount)
            {
                std::printf("more than 26 reference bytes!\n");
                return false;
            }
            references.bytes[bytes++] = letterPair(letters[0], letters[1]);
        }
        letterCount = 0;
        if (c == '!') return true;
    }
}

// The optional decimal repeat count behind a token (0 when absent); false when it has too many digits.
bool readRepeatCount(Block& block, int64_t& count)
{
    count = 0;
    for (int32_t digits = 0;; ++digits)
    {
        block.skipBlanks();
        if (block.position >= block.end || block.text[block.position] < '0' ||
            block.text[block.position] > '9')
            return true;
        if (digits == maxCountDigits) return false;
        count = count * 10 + (block.text[block.position++] - '0');
    }
}

void reportOverrun(int64_t written, int32_t maxBytes, const Block& block)
{
    std::printf("BUG! - bytesExpanded > maxBytes %d : %d at %d of %d/n", static_cast<int32_t>(written),
                maxBytes, block.position, block.end);
}

bool readTokens(Block& block, const References& references, uint8_t* target, int32_t maxBytes)
{
    int64_t written = 0;
    // The first token is read even at the "=", which is how an empty data section announces itself.
    for (bool first = true; first || block.position < block.end; first = false)
    {
        if (written >= maxBytes)
        {
            reportOverrun(written, maxBytes, block);
            return false;
        }
        block.skipBlanks();
        unsigned char c = block.text[block.position];
        if (c == '=')
        {
            std::printf("EEEK! - We've read '?' at %d of %d/n", block.position, block.end);
            return true;
        }
        ++block.position;
        uint8_t literal;
        const uint8_t* unit;
        int32_t unitLength = 1;
        if (c >= 'A' && c <= 'Z')
            unit = &references.bytes[c - 'A'];
        else if (c >= 'a' && c <= 'p')
        {
            block.skipBlanks();
            if (block.position >= block.end)
            {
                std::printf("reached EOF too early!\n");
                return false;
            }
            literal = static_cast<uint8_t>(((c - 'a') << 4) | ((block.text[block.position++] - 1) & 15));
            unit = &literal;
        }
        else if (c >= 'q' && c <= 'z')
        {
            unit = references.longs[c - 'q'];
            unitLength = 4;
        }
        else if (c <= 0x40)
        {
            std::printf("BUG! - Number identifier omitted by previous action/n");
            return false;
        }
        else
            continue;

        int64_t repeats;
        if (!readRepeatCount(block, repeats))
        {
            std::printf("BUG! - Repeat count of more than 15 digits at %d of %d\n", block.position,
                        block.end);
            return false;
        }
        int64_t total = unitLength * (repeats + 1);
        if (written + total > maxBytes)
        {
            reportOverrun(written, maxBytes, block);
            return false;
        }
        if (target)
            for (int64_t i = 0; i <= repeats; ++i)
                std::memcpy(target + written + i * unitLength, unit, static_cast<size_t>(unitLength));
        written += total;
    }
    return true;
}
} // namespace

int64_t compressedTextBound(int32_t length)
{
    // Two letters a byte at most, the reference section, "=" and ten checksum digits, then line feeds.
    int64_t characters = 2 * static_cast<int64_t>(std::max(length, 0)) + headerLength + 1 + 10;
    return characters + characters / lineLength;
}

int32_t compressToText(char* target, const void* data, int32_t length)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    length = std::max(length, 0);
    ReferenceLong slots[referenceLongCount];
    findReferenceLongs(bytes, length, target, slots);
    uint8_t referenceBytes[referenceByteCount];
    findReferenceBytes(bytes, length, slots, referenceBytes);

    TextWriter writer(target);
    writeReferenceSection(writer, slots, referenceBytes);
    writeTokens(writer, bytes, length, slots, referenceBytes);
    uint32_t checksum = writer.checksum();
    writer.put('=');
    writer.putNumber(checksum);
    return writer.length();
}

bool expandFromText(void* target, const char* text, int32_t maxBytes, size_t textLength)
{
    Block block{};
    if (!checkBlock(text, textLength, block)) return false;
    References references;
    if (!readReferenceSection(block, references)) return false;
    return readTokens(block, references, static_cast<uint8_t*>(target), maxBytes);
}
} // namespace ZQ_STD

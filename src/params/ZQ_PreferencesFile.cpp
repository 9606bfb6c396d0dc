/*
 * Loads and saves preferences as a text file with one V_PROPERTY line per entry. Loading reads the
 * whole file, cuts it into lines, splits each into tokens and hands the author or the three-part
 * preference value to the store. Writing builds the same line form from a linked list of records
 * and replaces the file's content. One process-wide lock keeps loadPreferencesFile and
 * writePreferencesFile apart, and a flag tells others that a load is running.
 */
#include "params/ZQ_PreferencesFile.h"

#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextLineReader.h"
#include "params/PrefRec.h"
#include "params/ZQ_IPreferencesStorage.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The lock is not recursive. readPreferencesFile therefore does not take it, since
// loadPreferencesFile calls it while holding it, and a store must not call writePreferencesFile
// from within a load.
std::mutex& preferencesFileLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<bool> loading{false};

constexpr size_t maxTokenChars = 1023;

// The tokens of one line, cut as the GUI script tokenizer cuts them: blanks, tabs and "=" separate,
// a text between single quotes is one token, "//" and "/*" ... "*/" are comments.
std::vector<std::string> tokenize(const char* line)
{
    std::vector<std::string> tokens;
    std::string token;
    bool inToken = false;
    // Ends the current token. Nothing is added unless one was begun, so several separators in a
    // row produce no empty tokens.
    auto finish = [&]
    {
        if (inToken) tokens.push_back(token);
        token.clear();
        inToken = false;
    };
    auto append = [&](char c)
    {
        inToken = true;
        // Characters beyond the limit are dropped, but the token goes on to its normal end.
        if (token.size() < maxTokenChars) token += c;
    };
    for (size_t i = 0; line[i];)
    {
        char c = line[i];
        // Comments are looked for only outside quotes, because the quote branch consumes its text
        // itself: 'a//b' stays whole, while a//b is cut to a.
        if (c == '/' && line[i + 1] == '/') break;
        if (c == '/' && line[i + 1] == '*')
        {
            finish();
            const char* end = std::strstr(line + i + 2, "*/");
            if (!end) break;
            i = size_t(end - line) + 2;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '=' || c == '\r' || c == '\n')
        {
            finish();
            ++i;
            continue;
        }
        if (c == '\'')
        {
            finish();
            // Marks the token as begun before any character is read, so '' yields an empty token.
            // Without this, value='' would lose its value and the line would be skipped.
            inToken = true;
            for (++i; line[i] && line[i] != '\''; ++i)
                append(line[i]);
            // Steps over the closing quote. If the quote is never closed, i already stands on the
            // terminating zero and must not move.
            if (line[i]) ++i;
            finish();
            continue;
        }
        append(c);
        ++i;
    }
    finish();
    return tokens;
}

// Finds the token after the given name. As "=" only separates, name='Author' id='0' value='X'
// becomes name, Author, id, 0, value, X, and asking for "value" returns X. The search starts
// behind the keyword, and a name that ends the line has no value. The pointer is valid only as
// long as the token list.
const std::string* attribute(const std::vector<std::string>& tokens, const char* name)
{
    for (size_t i = 1; i + 1 < tokens.size(); ++i)
        if (tokens[i] == name) return &tokens[i + 1];
    return nullptr;
}

void readPreferenceLine(const char* line, ZQ_IPreferencesStorage* store)
{
    std::vector<std::string> tokens = tokenize(line);
    // A line without tokens, such as one holding only a comment, gets an empty keyword and is
    // logged and skipped like any other foreign line.
    const char* keyword = tokens.empty() ? "" : tokens.front().c_str();
    if (std::strcmp(keyword, "V_PROPERTY") != 0)
    {
        ZQ_STD::logPrintf("setPreferencesFromText error: expecting \"V_PROPERTY\" got \"%s\"", keyword);
        return;
    }
    const std::string* name = attribute(tokens, "name");
    const std::string* value = attribute(tokens, "value");
    if (!name || !value) return;
    const std::string* idText = attribute(tokens, "id");
    // A line without an id is still accepted and gets id 0.
    int32_t id = idText ? int32_t(std::strtol(idText->c_str(), nullptr, 10)) : 0;
    if (*name == "Preference")
        splitPreferenceValue(id, value->c_str(), store);
    else if (*name == "Author")
        store->setAuthor(value->c_str());
}

std::optional<boost::filesystem::path> preferencesFile(const char* fileName, const ZQ_ProductNames& info,
                                                       ZQ_FileUse use)
{
    if (!fileName) return std::nullopt;
    return findUserFile(ZQ_FolderKind::SupportFiles, 1, info, fileName, use);
}

std::string formatFileName(const char* pattern, const ZQ_ProductNames& info)
{
    char name[512];
    // The copies give "%s" terminated strings. Maker "Foo" and product "Bar" turn the first
    // pattern into com.Foo.Bar.Preferences.txt.
    std::string maker(info.makerWord), product(info.productName);
    ZQ_STD::sprintf(name, pattern, maker.c_str(), product.c_str());
    return name;
}
} // namespace

namespace ZQ_PreferencesFile
{
bool isLoading()
{
    return loading.load(std::memory_order_relaxed);
}
} // namespace ZQ_PreferencesFile

void loadPreferencesFile(const ZQ_ProductNames& info, ZQ_IPreferencesStorage* store)
{
    if (!store) return;
    std::lock_guard guard(preferencesFileLock());
    loading = true;
    // The second file name is tried whenever the first read fails, which includes an empty file as
    // well as a missing one.
    if (!readPreferencesFile(formatFileName("com.%s.%s.Preferences.txt", info).c_str(), info, store))
        readPreferencesFile(formatFileName("com.%s.%s.UIprefs.txt", info).c_str(), info, store);
    loading = false;
}

bool readPreferencesFile(const char* fileName, const ZQ_ProductNames& info, ZQ_IPreferencesStorage* store)
{
    auto file = store ? preferencesFile(fileName, info, ZQ_FileUse::Read) : std::nullopt;
    if (!file) return false;
    const boost::filesystem::path& path = *file;
    boost::system::error_code error;
    // Binary mode keeps the bytes as stored. In text mode Windows would shorten each line end, and
    // the byte count checked below would not match the file size.
    boost::filesystem::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        // A file that does not exist is a normal case and stays silent; only one that exists but
        // cannot be opened is logged.
        if (boost::filesystem::exists(path, error))
            ZQ_STD::logFormatted("ERROR: Can't open preferences file '{}'", path.string(), {});
        return false;
    }
    uintmax_t size = boost::filesystem::file_size(path, error);
    if (error || size == 0)
    {
        std::string reason = error ? error.message() : "empty file";
        ZQ_STD::logFormatted("Can't determine size of file '{}': {}", path.string(), reason);
        return false;
    }
    // One extra zero byte terminates the text for the parser, so a file of 300 bytes gets a buffer
    // of 301.
    std::vector<char> buffer(size_t(size) + 1, 0);
    in.read(buffer.data(), std::streamsize(size));
    if (uintmax_t(in.gcount()) != size)
    {
        ZQ_STD::logPrintf(
            "%s", fmt::format("ERROR: Can't read all bytes from file '{}', read {} expected {} bytes.",
                              path.string(), in.gcount(), size)
                      .c_str());
        return false;
    }
    in.close();
    setPreferencesFromText(buffer.data(), store);
    return true;
}

void setPreferencesFromText(const char* text, ZQ_IPreferencesStorage* store)
{
    if (!text || !store) return;
    ZQ_TextLineReader reader(text, false);
    char line[ZQ_PreferencesFile::maxLineChars + 1];
    while (reader.readLine(line, ZQ_PreferencesFile::maxLineChars) > 0)
        readPreferenceLine(line, store);
}

// Splits "section:key:value" in place and stores it. "A:B:C" gives three parts, whereas "A:B" and
// "A:B:C:D" are logged and refused.
bool splitPreferenceValue(int32_t id, const char* value, ZQ_IPreferencesStorage* store)
{
    char buffer[256] = {};
    // At most 254 characters are copied into the zeroed buffer, so the text is always terminated.
    if (value) std::memcpy(buffer, value, strnlen(value, 254));
    const char* parts[3] = {buffer, nullptr, nullptr};
    int32_t count = buffer[0] ? 1 : 0;
    for (size_t i = 1; buffer[i]; ++i)
    {
        // A colon after a backslash does not split, and the backslash stays in the part:
        // "A:B:x\:y" has the value x\:y. Starting at 1 keeps buffer[i - 1] in range, so a leading
        // colon does not split either.
        if (buffer[i] != ':' || buffer[i - 1] == '\\') continue;
        buffer[i] = 0;
        // Parts beyond the third are counted but not kept, which lets the test below detect them
        // without writing past the array.
        if (count < 3) parts[count] = buffer + i + 1;
        ++count;
    }
    if (count != 3 || !store)
    {
        ZQ_STD::logPrintf("Detected strange number of strings for prefs property '%s'", value ? value : "");
        return false;
    }
    int32_t type = std::strcmp(parts[0], "AudioPrefs") == 0 ? 3 : 0;
    store->storePreference(parts[0], parts[1], parts[2], id, type, false);
    return true;
}

void writePreferencesFile(const char* fileName, const PrefRec* first, const ZQ_ProductNames& info,
                          const char* author)
{
    std::lock_guard guard(preferencesFileLock());
    auto file = preferencesFile(fileName, info, ZQ_FileUse::Write);
    if (!file)
    {
        ZQ_STD::logPrintf("Can't store UI Preferences");
        return;
    }
    char line[256];
    char authorText[ZQ_PreferencesFile::authorCapacity] = {};
    // Leaves the last byte of the zeroed array as terminator. A null author writes value='', which
    // reads back as an empty author.
    if (author) std::memcpy(authorText, author, strnlen(author, sizeof authorText - 1));
    ZQ_STD::sprintf(line, "V_PROPERTY name='Author' id='0' value='%s'\n", authorText);
    std::string content = line;
    // An empty list is logged but still written, which leaves a file with the author line alone.
    if (!first) ZQ_STD::logPrintf("myPrefRec == NULL");
    for (const PrefRec* record = first; record; record = record->next)
    {
        ZQ_STD::sprintf(line, "V_PROPERTY name='Preference' id='%d' value='%s:%s:%s'\n", record->id,
                        record->section, record->key, record->value);
        content += line;
    }
    // The full text is assembled first and handed over in one call, so it replaces the earlier
    // entries instead of adding to them.
    if (ZQ_STD::replaceFileContent(*file, content) != ZQ_STD::ReplaceResult::Written)
        ZQ_STD::logPrintf("Can't store UI Preferences");
}

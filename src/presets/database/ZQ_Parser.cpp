#include "presets/database/ZQ_Parser.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace ZQ_Parser
{
namespace
{
enum class State
{
    Key,
    TextValue,
    CategoryList,
    TagList,
    FavouritesCount,
};

constexpr std::size_t none = std::string_view::npos;

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The positions of a word: its first and last word character and an optional slash mark.
struct Word
{
    std::size_t first = none, last = none, slash = none;

    bool empty() const { return first == none; }
    void reset() { first = last = slash = none; }

    std::string_view name(std::string_view text) const
    {
        const std::size_t end = slash != none ? slash : last + 1;
        return text.substr(first, end > first ? end - first : 0);
    }
    std::optional<std::string_view> altNames(std::string_view text) const
    {
        if (slash == none) return std::nullopt;
        return text.substr(slash + 1, last > slash ? last - slash : 0);
    }
};

class Parser
{
  public:
    Parser(std::string_view text, Delegate& delegate) : text(text), delegate(delegate) {}

    bool run()
    {
        std::size_t at = 0;
        if (text.substr(0, 7) == "/*@meta")
            encoding = 2;
        else if (text.substr(0, 7) == "/*@Meta")
            encoding = 3;
        const bool header = encoding != 0;
        if (header) at = 7;
        if (delegate.requiresMetaBlock() && !header) return false;
        for (; at < text.size(); ++at)
        {
            const char c = text[at];
            if (lineComment)
            {
                if (c == '\n') lineComment = false;
                continue;
            }
            if (c == '*' && at + 1 < text.size() && text[at + 1] == '/')
            {
                if (!header) return false;
                delegate.finished();
                return true;
            }
            if (state == State::FavouritesCount)
                at = readFavourites(at);
            else
                step(at, c);
        }
        delegate.finished();
        return true;
    }

  private:
    // Blanks and line feeds, the digits, then the byte after them; returns the position of that byte.
    std::size_t readFavourites(std::size_t at)
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n'))
            ++at;
        long long number = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            number = std::min<long long>(INT_MAX, number * 10 + (text[at] - '0'));
        delegate.favourites(int(number));
        word.reset();
        currentCategory = {};
        state = State::Key;
        return at;
    }

    void step(std::size_t at, char c)
    {
        if (c == ':' && state == State::Key) return readKey();
        if (c == ':' && state == State::CategoryList) return readSubCategory();
        if (c == ',' && (state == State::CategoryList || state == State::TagList))
        {
            if (word.empty()) return;
            emit();
            word.reset();
            if (delegate.acceptsSubCategory()) currentSubCategory = {};
            return;
        }
        if (c == '\\' && state == State::TextValue && escapedAt != at)
        {
            escapedAt = at + 1;
            return;
        }
        if (c == '\'' && escapedAt != at && isDelimitingQuote(at)) return quote(at);
        if (c == '/' && state != State::TextValue) return slash(at);
        if (!isWordCharacter(c)) return;
        if (word.empty())
        {
            word.first = at;
            word.slash = none; // a slash before the word marks nothing
        }
        word.last = at;
    }

    void readKey()
    {
        if (word.empty()) return;
        std::string_view key = word.name(text);
        if (key == "CategoriesHidden")
        {
            delegate.setDisplaysGroups(false);
            key = key.substr(0, 10);
        }
        delegate.category(key);
        currentCategory = key;
        word.reset();
        currentSubCategory = {};
        if (key == "Author" || key == "Description" || key == "Usage" || key == "Bank")
            state = State::TextValue;
        else if (key == "Categories")
            state = State::CategoryList;
        else if (key == "Favourites")
            state = State::FavouritesCount;
        else
            state = State::TagList;
    }

    void readSubCategory()
    {
        if (word.empty()) return;
        const std::string_view name = word.name(text);
        if (name != currentSubCategory)
        {
            currentSubCategory = name;
            delegate.subCategory(currentCategory, name, word.altNames(text));
        }
        word.reset();
    }

    bool isDelimitingQuote(std::size_t at) const
    {
        if (state != State::TextValue && state != State::CategoryList && state != State::TagList)
            return false;
        return (at > 0 && isLineBreak(text[at - 1])) || at + 1 == text.size() ||
               (at + 1 < text.size() && isLineBreak(text[at + 1]));
    }

    void quote(std::size_t at)
    {
        if (!quoteOpen)
        {
            quoteOpen = true;
            if (state == State::TextValue)
            {
                word.first = at + 1;
                word.last = at; // an empty text until its bytes follow
                word.slash = none;
            }
            return;
        }
        if (state == State::TextValue) word.last = at - 1;
        if (!word.empty()) emit();
        quoteOpen = false;
        word.reset();
        state = State::Key;
    }

    void slash(std::size_t at)
    {
        if (word.slash == none)
            word.slash = at;
        else if (word.slash + 1 == at)
        {
            lineComment = true;
            word.slash = none;
        }
    }

    void emit()
    {
        const std::string_view name = state == State::TextValue ? textValue() : word.name(text);
        const std::optional<std::string_view> altNames =
            state == State::TextValue ? std::nullopt : word.altNames(text);
        if (state == State::CategoryList && delegate.acceptsSubCategory() && currentSubCategory.empty())
        {
            currentSubCategory = name;
            delegate.subCategory(currentCategory, name, altNames);
        }
        const std::string_view subCategory =
            state == State::TextValue ? std::string_view() : currentSubCategory;
        delegate.tag(currentCategory, subCategory, name, altNames, encoding);
    }

    // Everything between the quotes, blanks and escapes included.
    std::string_view textValue() const { return text.substr(word.first, word.last + 1 - word.first); }

    std::string_view text;
    Delegate& delegate;
    int encoding = 0;
    State state = State::Key;
    std::string_view currentCategory, currentSubCategory;
    Word word;
    bool quoteOpen = false;
    bool lineComment = false;
    std::size_t escapedAt = none; // the byte a backslash escapes
};
} // namespace

bool parse(std::string_view text, Delegate& delegate)
{
    return Parser(text, delegate).run();
}
} // namespace ZQ_Parser

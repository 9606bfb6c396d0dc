#include "presets/database/ZQ_SearchTerms.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ZQ_Presets
{
const std::map<std::string, SearchFieldType> searchFieldTypes = {
    {"*", kSearchAnyField},       {"any", kSearchAnyField},
    {"all", kSearchAnyField},     {"name", kSearchName},
    {"author", kSearchAuthor},    {"bank", kSearchBank},
    {"desc", kSearchDescription}, {"description", kSearchDescription},
    {"use", kSearchUsage},        {"usage", kSearchUsage},
};

const std::array<const char*, 5> searchOperators = {"NOT", "AND", "OR", "(", ")"};

namespace
{
bool isOperator(const std::string& token)
{
    return std::any_of(searchOperators.begin(), searchOperators.end(),
                       [&](const char* op) { return token == op; });
}

std::string unquoted(const std::string& term)
{
    if (term.empty() || term.front() != '"') return term;
    std::string text = term.substr(1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    return text;
}

void replaceAll(std::string& text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}

// The text in the normalisation form, empty when it is not valid UTF-8.
std::string normalized(const std::string& text, int form)
{
    utf8proc_uint8_t* result = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), utf8proc_ssize_t(text.size()),
                     &result, utf8proc_option_t(UTF8PROC_STABLE | form));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(result, &std::free);
    if (length < 0) return {};
    return std::string(reinterpret_cast<const char*>(result), size_t(length));
}

// Whether utf8proc reads the whole text as UTF-8.
bool isValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (utf8proc_ssize_t at = 0, size = utf8proc_ssize_t(text.size()); at < size;)
    {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &codepoint);
        if (length <= 0) return false;
        at += length;
    }
    return true;
}

// "%term%" with the term's pattern characters escaped; a quoted phrase loses its quotes.
std::string containsPattern(const std::string& term)
{
    std::string pattern(1, '%');
    pattern += escapeLikePattern(unquoted(term));
    pattern += '%';
    return pattern;
}

std::vector<const char*> fieldColumns(SearchFieldType field)
{
    switch (field)
    {
    case kSearchName:
        return {"name"};
    case kSearchAuthor:
        return {"author"};
    case kSearchBank:
        return {"bank"};
    case kSearchDescription:
        return {"desc"};
    case kSearchUsage:
        return {"use"};
    case kSearchAnyField:
        break;
    }
    return {"name", "author", "desc", "use", "bank"};
}

class Tokenizer
{
  public:
    std::vector<std::string> run(const std::string& text)
    {
        for (char c : text)
            if (!(inQuotes ? quoted(c) : unquotedByte(c))) return {};
        if (!token.empty()) tokens.push_back(token);
        if (prefixPending) tokens.pop_back();
        if (depth != 0) return {};
        return std::move(tokens);
    }

  private:
    void pushToken()
    {
        tokens.push_back(token);
        token.clear();
        inWord = false;
    }

    bool quoted(char c)
    {
        token += c;
        if (c == '"')
        {
            pushToken();
            inQuotes = false;
        }
        return true;
    }

    // False when the text can give no tokens.
    bool unquotedByte(char c)
    {
        switch (c)
        {
        case ' ':
            if (inWord)
                pushToken();
            else if (prefixPending)
            {
                tokens.pop_back();
                prefixPending = false;
            }
            return true;
        case '"':
            if (inWord) pushToken();
            token.assign(1, '"');
            inQuotes = true;
            prefixPending = false;
            return true;
        case '(':
        case ')':
            if (inWord)
                pushToken();
            else if (prefixPending)
                return false;
            token = c;
            pushToken();
            depth += c == '(' ? 1 : -1;
            return true;
        case ':':
        case '=':
            token += c;
            if (prefixPending) return false;
            pushToken();
            prefixPending = true;
            return true;
        default:
            token += c;
            inWord = true;
            prefixPending = false;
            return true;
        }
    }

    std::vector<std::string> tokens;
    std::string token;
    bool inWord = false;
    bool inQuotes = false;
    bool prefixPending = false;
    int depth = 0;
};

// One term of the token list: a word or phrase, or a prefix and the token after it.
struct Term
{
    SearchFieldType field = kSearchAnyField;
    std::string text;
    bool wildcard = false;
    size_t tokenCount = 1;
};

// For an unknown prefix key the prefix and its term are one term of every field.
Term termAt(const std::vector<std::string>& tokens, size_t i)
{
    const std::string& token = tokens[i];
    const char last = token.empty() ? '\0' : token.back();
    if ((last != ':' && last != '=') || i + 1 == tokens.size()) return {kSearchAnyField, token};
    const auto known = searchFieldTypes.find(lowerAscii(token.substr(0, token.size() - 1)));
    if (known != searchFieldTypes.end()) return {known->second, tokens[i + 1], last == '=', 2};
    return {kSearchAnyField, token + tokens[i + 1], last == '=', 2};
}

ZQ_Sqlite::BoundQuery termCondition(const Term& term)
{
    return term.wildcard ? buildWildcardCondition(term.field, term.text)
                         : buildContainsCondition(term.field, term.text);
}

size_t characterCount(const std::string& text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The text a contains pattern looks for: without the "%" on either side and the escapes.
std::string containedText(const std::string& pattern)
{
    std::string text;
    for (size_t i = 1; i + 1 < pattern.size(); ++i)
    {
        if (pattern[i] == '\\') ++i;
        text += pattern[i];
    }
    return text;
}

// A contains term as the index looks it up, in the forms its LIKE conditions match; none for a text
// the index cannot look up (under three characters, not UTF-8, or holding a NUL).
std::optional<TextIndexTerm> textIndexTerm(const Term& term)
{
    TextIndexTerm indexTerm;
    for (const std::string& form : patternForms(containsPattern(term.text)))
    {
        std::string text = containedText(form);
        if (!isValidUtf8(text) || text.find('\0') != std::string::npos || characterCount(text) < 3)
            return std::nullopt;
        indexTerm.forms.push_back(std::move(text));
    }
    const std::vector<const char*> columns = fieldColumns(term.field);
    if (columns.size() == 1) indexTerm.column = columns.front();
    return indexTerm;
}
} // namespace

std::vector<std::string> tokenizeSearchText(const std::string& text)
{
    return Tokenizer().run(text);
}

ZQ_Sqlite::BoundQuery buildTermsCondition(const std::vector<std::string>& tokens)
{
    ZQ_Sqlite::BoundQuery condition;
    bool afterTerm = false;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& token = tokens[i];
        if (isOperator(token))
        {
            if (token == "NOT" && (afterTerm || (i > 0 && tokens[i - 1] == ")"))) condition += " AND ";
            condition += " " + token + " ";
            afterTerm = false;
            continue;
        }
        if (afterTerm) condition += " AND ";
        afterTerm = true;
        const Term term = termAt(tokens, i);
        condition += termCondition(term);
        i += term.tokenCount - 1;
    }
    return condition;
}

std::vector<TextIndexTerm> buildTextIndexTerms(const std::vector<std::string>& tokens)
{
    std::vector<TextIndexTerm> terms;
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& token = tokens[i];
        if (token == "OR" && depth == 0) return {}; // no term is needed by every match
        if (token == "(" || token == ")") depth += token == "(" ? 1 : -1;
        if (isOperator(token)) continue;
        const Term term = termAt(tokens, i);
        const bool negated = i > 0 && tokens[i - 1] == "NOT";
        i += term.tokenCount - 1;
        if (depth != 0 || negated || term.wildcard) continue;
        if (std::optional<TextIndexTerm> indexTerm = textIndexTerm(term))
            terms.push_back(std::move(*indexTerm));
    }
    return terms;
}

ZQ_Sqlite::BoundQuery buildContainsCondition(SearchFieldType field, const std::string& term)
{
    return buildNormalizedFieldCondition(field, containsPattern(term));
}

ZQ_Sqlite::BoundQuery buildWildcardCondition(SearchFieldType field, const std::string& term)
{
    std::string pattern = escapeLikePattern(unquoted(term));
    replaceAll(pattern, '*', '%');
    replaceAll(pattern, '?', '_');
    return buildNormalizedFieldCondition(field, pattern);
}

ZQ_Sqlite::BoundQuery buildNormalizedFieldCondition(SearchFieldType field, const std::string& pattern)
{
    const std::vector<std::string> forms = patternForms(pattern);
    return buildFieldCondition(field, forms.front(),
                               forms.size() > 1 ? std::optional<std::string>(forms.back()) : std::nullopt);
}

std::vector<std::string> patternForms(const std::string& pattern)
{
    std::string composed = normalized(pattern, UTF8PROC_COMPOSE);
    std::string decomposed = normalized(pattern, UTF8PROC_DECOMPOSE);
    if (composed == decomposed) return {pattern};
    return {std::move(composed), std::move(decomposed)};
}

ZQ_Sqlite::BoundQuery buildFieldCondition(SearchFieldType field, const std::string& pattern,
                                          const std::optional<std::string>& secondForm)
{
    const std::vector<const char*> columns = fieldColumns(field);
    const bool grouped = columns.size() > 1 || secondForm;
    ZQ_Sqlite::BoundQuery condition{grouped ? "(" : "", {}};
    const auto addLike = [&](const char* column, const std::string& value)
    {
        if (!condition.values.empty()) condition += " OR ";
        condition += std::string(column) + " LIKE ? ESCAPE '\\'";
        condition.values.push_back(value);
    };
    for (const char* column : columns)
    {
        addLike(column, pattern);
        if (secondForm) addLike(column, *secondForm);
    }
    if (grouped) condition += ")";
    return condition;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string escapeLikePattern(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() + 4);
    for (char c : text)
    {
        if (c == '%' || c == '_' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}
} // namespace ZQ_Presets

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

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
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

// A prefix token and its term: the field's condition, or for an unknown key the two joined as one term
// of every field.
ZQ_Sqlite::BoundQuery prefixedCondition(const std::string& prefix, const std::string& term, bool wildcard)
{
    const auto build = wildcard ? buildWildcardCondition : buildContainsCondition;
    const auto known = searchFieldTypes.find(lowerAscii(prefix.substr(0, prefix.size() - 1)));
    if (known != searchFieldTypes.end()) return build(known->second, term);
    return build(kSearchAnyField, prefix + term);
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
        const char last = token.empty() ? '\0' : token.back();
        if ((last == ':' || last == '=') && i + 1 < tokens.size())
            condition += prefixedCondition(token, tokens[++i], last == '=');
        else
            condition += buildContainsCondition(kSearchAnyField, token);
    }
    return condition;
}

ZQ_Sqlite::BoundQuery buildContainsCondition(SearchFieldType field, const std::string& term)
{
    std::string pattern(1, '%');
    pattern += escapeLikePattern(unquoted(term));
    pattern += '%';
    return buildNormalizedFieldCondition(field, pattern);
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
    std::string composed = normalized(pattern, UTF8PROC_COMPOSE);
    std::string decomposed = normalized(pattern, UTF8PROC_DECOMPOSE);
    if (composed == decomposed) return buildFieldCondition(field, pattern, std::nullopt);
    return buildFieldCondition(field, composed, decomposed);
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

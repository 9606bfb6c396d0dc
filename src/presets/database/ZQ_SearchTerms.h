#pragma once
// The free text of a search: its tokens (words, quoted phrases, field prefixes such as "name:" or
// "author=", the operators NOT AND OR and parentheses) and the WHERE fragment they make over the preset
// columns. Every pattern is a bound value; LIKE is case-insensitive for ASCII letters only.
#include "presets/database/ZQ_SqliteBoundQuery.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Presets
{
enum SearchFieldType : int32_t
{
    kSearchAnyField = 1, // name, author, desc, use and bank
    kSearchName = 2,
    kSearchAuthor = 3,
    kSearchBank = 4,
    kSearchDescription = 5,
    kSearchUsage = 6,
};

// Prefix keywords (lower case, without the ":" or "=") and the fields they search.
extern const std::map<std::string, SearchFieldType> searchFieldTypes;

// Recognised as whole tokens only, byte for byte ("and" is a word).
extern const std::array<const char*, 5> searchOperators;

// Empty when the parentheses do not balance or a prefix is followed by "(", ")" or another prefix.
// A prefix followed by a blank or ending the text is dropped, so "name: pad" searches pad everywhere.
std::vector<std::string> tokenizeSearchText(const std::string& text);

// The terms joined by " AND " where the user wrote no operator; a prefix applies to the token after it.
// Terms next to a parenthesis get no implicit AND: the user writes the operator, else SQLite rejects it.
ZQ_Sqlite::BoundQuery buildTermsCondition(const std::vector<std::string>& tokens);

// A text every match contains, in the forms its LIKE conditions match, in one column or (column empty)
// in any of them.
struct TextIndexTerm
{
    std::string column;
    std::vector<std::string> forms;

    bool operator==(const TextIndexTerm& other) const = default;
};

// The terms every match contains: the contains terms of three characters or more outside parentheses
// and not after NOT. None when an OR outside parentheses leaves no term needed.
std::vector<TextIndexTerm> buildTextIndexTerms(const std::vector<std::string>& tokens);

// The term anywhere in the field: "%term%". A quoted phrase loses its quotes.
ZQ_Sqlite::BoundQuery buildContainsCondition(SearchFieldType field, const std::string& term);
// The term as a pattern of the whole field: "*" any run of characters, "?" one character.
ZQ_Sqlite::BoundQuery buildWildcardCondition(SearchFieldType field, const std::string& term);
// The condition for the pattern's NFC form, plus its NFD form when that differs, so that text stored in
// either form is found.
ZQ_Sqlite::BoundQuery buildNormalizedFieldCondition(SearchFieldType field, const std::string& pattern);
// The pattern's NFC and NFD forms when they differ, else the pattern itself.
std::vector<std::string> patternForms(const std::string& pattern);
// LIKE conditions on the field's columns, ORed: each column against the pattern, and against the
// second form too when there is one.
ZQ_Sqlite::BoundQuery buildFieldCondition(SearchFieldType field, const std::string& pattern,
                                          const std::optional<std::string>& secondForm);

// "%", "_" and "\" preceded by the escape character "\", so that they match themselves.
std::string escapeLikePattern(const std::string& text);
// Field names and # commands are matched without regard to ASCII case.
std::string lowerAscii(std::string text);
} // namespace ZQ_Presets

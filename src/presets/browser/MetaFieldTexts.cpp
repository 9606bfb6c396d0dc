#include "presets/browser/MetaFieldTexts.h"

#include <stdexcept>

const MetaFieldTexts& MetaFieldTexts::of(int32_t kind)
{
    static const MetaFieldTexts author{
        1,
        "p.author=?",
        "SELECT DISTINCT p.author FROM presets p WHERE p.author <> '' AND {} ORDER BY p.author COLLATE "
        "NOCASE;",
        "[no Author]",
        "Change Author To %1",
        "Remove Author",
        "New Author...",
        "BrowserIcon-AuthorFolder",
        "Assign New Author to Folder Content",
        "Assign New Author to Presets",
        "Remove Author from Presets",
    };
    static const MetaFieldTexts bank{
        7,
        "p.bank=?",
        "SELECT DISTINCT p.bank FROM presets p WHERE p.bank <> '' AND {} ORDER BY p.bank COLLATE NOCASE;",
        "[no Bank]",
        "Change Bank To %1",
        "Remove Bank",
        "New Bank...",
        "BrowserIcon-BankFolder",
        "Create New Bank with Folder Content",
        "Create New Bank with Presets",
        "Remove Presets from Bank",
    };
    switch (kind)
    {
    case 1:
        return author;
    case 7:
        return bank;
    default:
        throw std::invalid_argument("no author or bank field kind");
    }
}

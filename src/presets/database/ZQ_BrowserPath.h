#pragma once
// A folder of the preset browser as the database stores it: "\" is the root, "\Local\Pads" a folder
// below it. Elements are joined with "\" and read with either separator, so "\Local/Pads" names the
// same folder; comparisons go element by element and are case-sensitive.
#include <string>
#include <string_view>
#include <vector>

namespace ZQ_Presets
{
class BrowserPath
{
  public:
    BrowserPath() = default;
    explicit BrowserPath(std::string text) : text(std::move(text)) {}

    const std::string& getText() const { return text; }
    // As the user reads it: the elements joined with "/", the root "/"; empty for an empty path.
    std::string shownText() const;
    bool empty() const { return text.empty(); }
    std::vector<std::string_view> elements() const;

    // This path followed by the elements of a relative path (either separator).
    BrowserPath joined(std::string_view relative) const;
    // This path followed by a relative file-system path ('/' separates, leading ones ignored); a '\'
    // inside a name becomes '/', the other way round, so that the name comes back unchanged from the
    // browser path. Nothing to follow leaves the path as it is.
    BrowserPath followedByFsPath(std::string_view relative) const;
    // Whether the root's elements begin this path (the root itself included).
    bool isUnder(const BrowserPath& root) const;
    // The text after the root's elements and the separators that follow them; "" for the root itself.
    std::string remainderBelow(const BrowserPath& root) const;

    friend bool operator==(const BrowserPath& a, const BrowserPath& b)
    {
        return a.elements() == b.elements();
    }

  private:
    std::string text;
};
} // namespace ZQ_Presets

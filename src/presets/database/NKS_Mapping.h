#pragma once
// Translates the preset library's own tags (a category and sub-category, features, characters) into
// NKS types and modes, one tag at a time.
#include <string>
#include <utility>
#include <vector>

namespace ZQ_Tags
{
class Description;
struct TagGroup;
} // namespace ZQ_Tags

// (type, subtype) of NKS, or (category, sub-category) of the tag model; an empty second text stands
// for none.
using NKS_TextPair = std::pair<std::string, std::string>;
using NKS_TextPairs = std::vector<NKS_TextPair>;
using NKS_Names = std::vector<std::string>;

class NKS_Mapping
{
  public:
    // Which table addTypeMapping fills: the types of every preset of a category, those of mono
    // presets only, those of poly presets only.
    enum MapKind : int
    {
        CategoryTypes = 0,
        MonoTypes = 1,
        PolyTypes = 2,
    };

    virtual ~NKS_Mapping() = default;

    // Each lookup gives a new list, empty when nothing applies; the lists it does not need are unused.
    virtual NKS_TextPairs typesForCategory(const NKS_TextPair& category, const NKS_Names& features,
                                           const NKS_Names& characters,
                                           const ZQ_Tags::Description& tags) const = 0;
    virtual NKS_Names modesForCategory(const NKS_TextPair& category, const NKS_Names& features,
                                       const NKS_Names& characters,
                                       const ZQ_Tags::Description& tags) const = 0;
    virtual NKS_Names modesForFeature(const std::string& feature, const NKS_TextPairs& categories,
                                      const NKS_Names& characters,
                                      const ZQ_Tags::Description& tags) const = 0;
    virtual NKS_Names modesForCharacter(const std::string& character, const NKS_TextPairs& categories,
                                        const NKS_Names& characters,
                                        const ZQ_Tags::Description& tags) const = 0;
    virtual NKS_TextPairs getPredefinedTypes() const = 0;
    virtual NKS_Names getPredefinedModes() const = 0;

    // The add operations store under the canonical names of the tag model and drop what it does not
    // know; predefined types and modes are appended unchecked.
    virtual void addTypeMapping(int kind, const std::string& category, const std::string& subcategory,
                                const std::string& type, const std::string& subtype,
                                const ZQ_Tags::Description& tags) = 0;
    virtual void addFeatureMode(const std::string& feature, const std::string& mode,
                                const ZQ_Tags::TagGroup* featureGroup) = 0;
    virtual void addCharacterMode(const std::string& character, const std::string& mode,
                                  const ZQ_Tags::TagGroup* characterGroup) = 0;
    virtual void addCategoryMode(const std::string& category, const std::string& subcategory,
                                 const std::string& mode, const ZQ_Tags::Description& tags) = 0;
    virtual void addPredefinedType(const std::string& type, const std::string& subtype) = 0;
    virtual void addPredefinedMode(const std::string& mode) = 0;
};

// The name becomes the canonical name of the group's tag that has it as its name or, else, as an
// alternative name; false (name unchanged) without a group or such a tag.
bool normaliseTagName(std::string& name, const ZQ_Tags::TagGroup* group);
// The category becomes the name of the group that has it as its name or alternative name, the
// sub-category the canonical name of that group's tag; false when either is unknown.
bool normaliseCategory(std::string& category, std::string& subcategory, const ZQ_Tags::Description& tags);

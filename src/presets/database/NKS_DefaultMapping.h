#pragma once
// The NKS mapping of a tag model, filled from the NKS tables of its tags database.
#include "presets/database/NKS_Mapping.h"

#include <map>

class NKS_DefaultMapping : public NKS_Mapping
{
  public:
    // Category types, then the mono types when the features hold the canonical "Mono" tag of the
    // group "Features", else the poly types.
    NKS_TextPairs typesForCategory(const NKS_TextPair& category, const NKS_Names& features,
                                   const NKS_Names& characters,
                                   const ZQ_Tags::Description& tags) const override;
    NKS_Names modesForCategory(const NKS_TextPair& category, const NKS_Names& features,
                               const NKS_Names& characters, const ZQ_Tags::Description& tags) const override;
    NKS_Names modesForFeature(const std::string& feature, const NKS_TextPairs& categories,
                              const NKS_Names& characters, const ZQ_Tags::Description& tags) const override;
    NKS_Names modesForCharacter(const std::string& character, const NKS_TextPairs& categories,
                                const NKS_Names& characters, const ZQ_Tags::Description& tags) const override;
    NKS_TextPairs getPredefinedTypes() const override { return predefinedTypes; }
    NKS_Names getPredefinedModes() const override { return predefinedModes; }

    void addTypeMapping(int kind, const std::string& category, const std::string& subcategory,
                        const std::string& type, const std::string& subtype,
                        const ZQ_Tags::Description& tags) override;
    void addFeatureMode(const std::string& feature, const std::string& mode,
                        const ZQ_Tags::TagGroup* featureGroup) override;
    void addCharacterMode(const std::string& character, const std::string& mode,
                          const ZQ_Tags::TagGroup* characterGroup) override;
    void addCategoryMode(const std::string& category, const std::string& subcategory, const std::string& mode,
                         const ZQ_Tags::Description& tags) override;
    void addPredefinedType(const std::string& type, const std::string& subtype) override;
    void addPredefinedMode(const std::string& mode) override;

  private:
    using TypeMap = std::map<NKS_TextPair, NKS_TextPairs>;

    TypeMap categoryTypes, monoCategoryTypes, polyCategoryTypes;
    std::map<std::string, NKS_Names> featureModes, characterModes;
    std::map<NKS_TextPair, NKS_Names> categoryModes;
    NKS_TextPairs predefinedTypes;
    NKS_Names predefinedModes;
};

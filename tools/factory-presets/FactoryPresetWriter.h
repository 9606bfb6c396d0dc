#pragma once
// Writes the factory presets: each preset's settings applied to the product's default sound and saved by
// the product's own state writer, as the preset browser saves a preset, behind the meta block the
// library writes for its author, comment, bank and tags. The same banks give the same bytes every time.
#include "FactoryBank.h"

#include "presets/database/PresetMetaData.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQ_Tags
{
class Description;
}

// The product's tag vocabulary compiled from the data folder's Scripts ("ZOF2_Presets.tags" and
// "ZOF2.nksmap") in a temporary folder of its own, removed again with this object.
class FactoryTagModel
{
  public:
    explicit FactoryTagModel(const std::filesystem::path& scriptsFolder);
    ~FactoryTagModel();
    FactoryTagModel(const FactoryTagModel&) = delete;
    FactoryTagModel& operator=(const FactoryTagModel&) = delete;

    const ZQ_Tags::Description& tags() const { return *description; }

  private:
    struct Storage;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ZQ_Tags::Description> description;
};

// The setting lines of a state text (before its binary section) by "MODULE:KEY", as written.
std::map<std::string, std::string> readSettingLines(const std::string& stateText);

// The preset's meta block as a record: its author, comment, bank and tags, as the preset tagger would set
// them. Throws std::runtime_error naming the line of a tag the vocabulary lacks, of a sub-category's own
// tag beside one of its specific tags, or of an eleventh category tag.
PresetMetaData factoryMetaData(const FactoryBank& bank, const FactoryPreset& preset,
                               const ZQ_Tags::Description& tags);

// The bytes of one preset file. Throws std::runtime_error naming the bank text's line of a setting the
// default state has no line for, of a value the product does not take as given, or of an unknown tag.
std::string makeFactoryPresetFile(const FactoryBank& bank, const FactoryPreset& preset,
                                  const ZQ_Tags::Description& tags);

// Every bank text of banksFolder written as folder/<bank>/<preset>.qmp, each bank's folder made anew;
// answers the files written ("<bank>/<preset>.qmp"), in bank and then text order.
std::vector<std::string> writeFactoryPresets(const std::filesystem::path& banksFolder,
                                             const std::filesystem::path& scriptsFolder,
                                             const std::filesystem::path& folder);

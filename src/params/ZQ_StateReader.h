#pragma once
// Applies one state text to the instance: meta texts, the mapping of the text's modulation sources
// onto this product's, every module section and value line, lock lines, directives and script
// sections, then the defaults of what the text left out. Every text is outside input: sizes and
// counts are bounded, nothing outside the caller's bytes is read, and trouble is logged with the
// line it happened on while reading goes on.
#include "params/ZQ_ParaMan.h"

#include <memory>
#include <string>
#include <vector>

class ZQ_PresetAdapter;
class ZQ_StateKeys;
class ZQ_StateLexer;
class ZQ_StateScriptRunner;

class ZQ_StateReader
{
  public:
    static constexpr int32_t maxDecodedBlob = 1000000;
    static constexpr int32_t maxSourceCount = 1024;

    ZQ_StateReader(ZQ_ParaMan& manager, int32_t mode);
    ~ZQ_StateReader();

    void read(const char* text, int32_t length);

  private:
    enum DefaultsState
    {
        Undecided,
        ResetOmitted,
        KeepOmitted
    };

    void start();
    int32_t readMetaBlock();
    void seekAdapter(const char* product, bool askDefaults);
    void findBinarySection(int32_t from);
    void reportEarlyEnd(const char* where);
    void readLines(int32_t from);
    void runScript(ZQ_StateLexer& lexer);
    // False when reading must stop.
    bool processLine(const char* key, const char* value);
    void readSourceName(const char* name, bool reduced);
    void setAllPendingMarks(bool on);
    bool enterSection(const char* name);
    bool enterSelectedSection(const char* name);
    void readParameter(const char* key, const char* value);
    int32_t findInCurrentModule(const char* key);
    void readInteger(int32_t index, const ZQ_ParameterInfo& info, const char* value);
    void readChunk(int32_t index, const ZQ_ParameterInfo& info, const char* value);
    void readReference(int32_t index, const char* value);
    void setValue(int32_t index, float value);
    void lockParameter(const char* value);
    void checkDirective(const char* key, const char* value);
    void finish();
    void finishMetaTexts();
    void applyDefaults();
    void checkCanary();

    int32_t findModuleInfo(const char* name);
    int32_t findParameter(const char* module, const char* key);
    const char* moduleName(int32_t id);

    ZQ_ParaMan& pm;
    std::unique_ptr<ZQ_StateKeys> keys;
    int32_t mode;
    uint32_t skipMask;
    std::string text; // the caller's bytes, zero-terminated, so repairs never touch the caller's copy
    int32_t textLength = 0;
    int32_t readFrom = 0; // where the lines begin, behind the meta block
    int32_t savedModule;
    int32_t savedReadPosition;
    int32_t level = 0;
    bool metaRead = false;
    bool fieldFound[ZQ_ParaMan::numMetaTexts] = {};
    std::vector<int32_t> sourceMap;
    int32_t sourcesFilled = 0;
    int32_t sourcesDeclared = 0;
    std::vector<int32_t> reducedMap;
    int32_t reducedFilled = 0;
    int32_t reducedDeclared = 0;
    DefaultsState defaults = Undecided;
    ZQ_PresetAdapter* adapter = nullptr;
    bool adapterTakesSection = false;
    int32_t versionRead = 0;
    int32_t revisionRead = 1; // 1: none
    int32_t lineNumber = 1;
    std::unique_ptr<ZQ_StateScriptRunner> script;
    char* blob = nullptr;
    int32_t blobLength = 0;
    int32_t decodedSize = -1; // the declared size of a decoded blob, -1 when none
    bool earlyEndReported = false;
    int32_t numParamsAtStart = 0;
};

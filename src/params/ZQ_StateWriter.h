#pragma once
// Writes the state text of an instance, or of the selected module: the meta block, the product,
// version and byte-order lines, the modulation-source lists, one section of value and lock lines per
// module and, when binary parameters were written, the chunk blob as codec text behind "$$$$".
#include "params/ZQ_ParaMan.h"

class ZQ_StateWriter
{
  public:
    ZQ_StateWriter(ZQ_ParaMan& manager, ZQ_ParaMan::ReportProc report, void* user);

    // Emits the whole text piece by piece, marking the binary parameters it writes for packing.
    void write();

    // Builds the state text in the manager's text buffer; the length includes the terminating zero.
    static const char* buildStateText(ZQ_ParaMan& manager, int32_t* outLength, const char* header);

  private:
    void report(const char* piece);
    void writeMetaBlock();
    void rememberAuthor(const char* author);
    void writeSourceLists();
    bool belongsToSelection(const ZQ_ParameterInfo& info);
    void enterModule(int32_t id);
    void writeSectionLine(int32_t id);
    void writeValueLine(int32_t index, const ZQ_ParameterInfo& info);
    void writeIntegerLine(int32_t index, const ZQ_ParameterInfo& info, char* line);
    void writeReferenceLine(int32_t index, const ZQ_ParameterInfo& info, char* line);
    const char* moduleName(int32_t id);

    ZQ_ParaMan& pm;
    ZQ_ParaMan::ReportProc reportProc;
    void* user;
    bool extended;
    int32_t selected;
    bool writeFlag = true;
    int32_t chunkNumber = 0;
};

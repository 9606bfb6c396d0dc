#include "gui/core/ZQ_PropertyWriter.h"

#include "gui/base/ZQ_GuiObject.h"

void ZQ_PropertyWriter::line(const char* name, int32_t id, const char* value)
{
    std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s'", control, name, int(id), value);
}

void ZQ_PropertyWriter::reference(const char* name, int32_t id, const ZQ_GuiObject* object)
{
    if (object) line(name, id, object->getName());
}

void ZQ_PropertyWriter::number(const char* name, int32_t id, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    line(name, id, text);
}

void ZQ_PropertyWriter::number(const char* name, int32_t id, const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    line(name, id, text);
}

#pragma once
// The PROPERTY lines of one control's script rows, as the script writer puts them in the file.
#include <cstdint>
#include <cstdio>

class ZQ_GuiObject;

class ZQ_PropertyWriter
{
  public:
    ZQ_PropertyWriter(FILE* file, const char* control) : file(file), control(control) {}

    // "\nPROPERTY control='<control>' name='<name>' id='<id>' value='<value>'"
    void line(const char* name, int32_t id, const char* value);
    // The line with the object's name as its value; none for no object.
    void reference(const char* name, int32_t id, const ZQ_GuiObject* object);
    // The line with one number in a printf format.
    void number(const char* name, int32_t id, const char* format, double value);
    void number(const char* name, int32_t id, const char* format, int value);

    const char* controlName() const { return control; }
    // For an operation that writes its own lines.
    FILE* stream() const { return file; }

  private:
    FILE* file;
    const char* control;
};

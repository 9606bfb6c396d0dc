#pragma once
// One editable property of a GUI object as the inspector, cloning and the GUI-script reader and writer
// see it, and the interface through which an object lists its properties.
#include <cstddef>
#include <cstring>

struct ZQ_ViewProperty
{
    static constexpr size_t nameSize = 32;
    // The most records any caller gives room for.
    static constexpr int maxProperties = 100;

    enum Type
    {
        typeFloat = 0,
        typeInt = 1, // integer, or an index into the enumeration names
        typeText = 2,
        typeBool = 3, // written as "YES" or "NO"
    };

    int type = typeFloat;
    char name[nameSize] = {};
    // Entries ended by an empty one; only for typeInt, null for a plain integer.
    const char (*enumerationNames)[nameSize] = nullptr;
    // Into the owning object: float*, int*, char* or bool* by type.
    void* value = nullptr;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    // Below 0.01 a float prints with five decimals instead of two.
    float step = 0.0f;
    // Bytes of a text property's buffer with its NUL; a longer value is cut, and 0 takes none.
    size_t capacity = 0;
};

// A record for an object's member.
inline ZQ_ViewProperty makeViewProperty(const char* name, int type, void* value, float minimum, float maximum,
                                        float defaultValue, float step,
                                        const char (*names)[ZQ_ViewProperty::nameSize] = nullptr)
{
    ZQ_ViewProperty record;
    record.type = type;
    std::strncpy(record.name, name, ZQ_ViewProperty::nameSize - 1);
    record.enumerationNames = names;
    record.value = value;
    record.minimum = minimum;
    record.maximum = maximum;
    record.defaultValue = defaultValue;
    record.step = step;
    return record;
}

class iView_PropertyInterface
{
  public:
    virtual ~iView_PropertyInterface() = default;
    // Fills at most ZQ_ViewProperty::maxProperties records and answers how many.
    virtual int getProperties(ZQ_ViewProperty* properties) = 0;
};

// The record of that name among count records, or null.
inline ZQ_ViewProperty* findViewProperty(ZQ_ViewProperty* records, int count, const char* propertyName)
{
    for (int i = 0; propertyName && i < count; ++i)
        if (std::strcmp(records[i].name, propertyName) == 0) return &records[i];
    return nullptr;
}

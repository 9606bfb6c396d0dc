#pragma once
// A readable and (for some) writable value behind an object name.
#include "script/ZQM_ObjectAccessor.h"

class ZQM_ObjectProperty : public ZQM_ObjectAccessor
{
  public:
    virtual int getInt() = 0;
    virtual float getFloat() = 0;
    virtual void setInt(int value) { setFloat(static_cast<float>(value)); }
    virtual void setFloat(float value) = 0;
};

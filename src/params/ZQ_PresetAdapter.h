#pragma once
// Translates the state texts of another product while the state reader applies them. Registered
// with the audio manager under the product name it imports.
class ZQ_PresetAdapter
{
  public:
    virtual ~ZQ_PresetAdapter() = default;
    // The product whose texts it imports.
    virtual const char* getProductName() const = 0;
    virtual bool acceptsModule(const char* moduleName) = 0;
    // The key to look up in place of the text's key.
    virtual const char* translateKey(const char* key) = 0;
    virtual void finish() = 0;
    virtual bool hasDefaults() = 0;
    virtual void start() = 0;
    virtual void setVersion(int version) = 0;
};

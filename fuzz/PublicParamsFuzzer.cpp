// Reads arbitrary text as the published-parameters file against the product's parameters, then
// checks that every published index names a parameter of the table, or none (-1).
#include "FuzzProduct.h"

#include "params/CustomParamTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZOF2_AudioMan& product = fuzzProduct();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CustomParamTable table;
    table.setNumParameters(&product);
    table.applyText(text.c_str(), &product);
    for (int32_t p = 0; p < table.getCount(); ++p)
    {
        const int32_t parameter = table.parameterAt(p);
        if (parameter < -1 || parameter >= product.getNumAllParameters()) __builtin_trap();
    }
    return 0;
}

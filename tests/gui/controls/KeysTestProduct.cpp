#include "gui/controls/KeysTestProduct.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/LevelTestSupport.h"
#include "support/TableModule.h"

#include <array>
#include <cstring>
#include <memory>

void KeysTestProduct::createModules()
{
    KindsProduct::createModules();
    addModule(new TableModule(this, "Keys: Keys",
                              {{"Quant", ZQ_PARAM_INTEGER, 0, 4095, 4085},
                               {"RMin", ZQ_PARAM_FLOAT, 0, 100, 0},
                               {"RMax", ZQ_PARAM_FLOAT, 0, 100, 100},
                               {"Zoom", ZQ_PARAM_FLOAT, 0, 16, 0},
                               {"Scrl", ZQ_PARAM_FLOAT, -1, 1, -1},
                               {"Page", ZQ_PARAM_INTEGER, 1, 3, 1},
                               {"View", ZQ_PARAM_INTEGER, -1, 2, -1}}));
}

void KeysTestProduct::setParameterValue(int32_t index, float value, bool published)
{
    KindsProduct::setParameterValue(index, value, published);
    const ZQ_ParameterInfo* info = getParamInfo(index, published);
    if (info && (std::strcmp(info->key, "IntKey") == 0 || std::strcmp(info->key, "IntVel") == 0))
        noteWrites.push_back({info->key, getParameterValue(index, published)});
}

KeysEditor::KeysEditor() : KeysEditor(std::make_unique<KeysTestProduct>()) {}

KeysEditor::KeysEditor(std::unique_ptr<KeysTestProduct> made) : product(made.get()), editor(std::move(made))
{
}

void holdInEngine(EditorFixture& editor, std::initializer_list<int32_t> notes)
{
    std::array<uint8_t, 16> bits{};
    for (int32_t note : notes)
        bits[size_t(note / 8)] |= uint8_t(1 << (note % 8));
    writeEngineData(editor, "Kinds", "KeyPrs", bits.data(), bits.size());
    editor.tick();
}

#pragma once
// The kinds product with a module "Keys: Keys" for the keyboards, range sliders and layer selectors:
//   "Quant" the pitch-class set of a keyboard (integer 0..4095, default 4085);
//   "RMin", "RMax" a range's start and end (floats 0..100, defaults 0 and 100), "Zoom" (0..16) and
//   "Scrl" (-1..1, default -1) for its zoom and scroll;
//   "Page" a page number 1..3 (default 1) and "View" -1..2 (default -1: the stored default view).
// It records, in order, what reaches the note ports "IntKey" and "IntVel".
#include "support/EditorFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class KeysTestProduct : public KindsProduct
{
  public:
    static constexpr const char* moduleName = "Keys";
    struct NoteWrite
    {
        std::string key;
        float value;
        bool operator==(const NoteWrite&) const = default;
    };

    KeysTestProduct() : KindsProduct(ZQ_FourCC("ZQky"), "Keys") {} // a layout of its own: a product of its own
    void createModules() override;
    void setParameterValue(int32_t index, float value, bool published) override;

    std::vector<NoteWrite> noteWrites;
};

// An editor on a product of this kind, and the product it was opened on.
struct KeysEditor
{
    KeysEditor();
    KeysTestProduct* product;
    EditorFixture editor;

  private:
    explicit KeysEditor(std::unique_ptr<KeysTestProduct> made);
};

using NoteWrites = std::vector<KeysTestProduct::NoteWrite>;

inline NoteWrites operator+(NoteWrites a, const NoteWrites& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The engine reports these notes held ("Kinds", "KeyPrs"), and the editor's timer has run once.
void holdInEngine(EditorFixture& editor, std::initializer_list<int32_t> notes);

// One note event as the note ports receive it: the note, then its velocity (0 for the note off).
inline NoteWrites noteEvent(float note, float velocity)
{
    return {{"IntKey", note}, {"IntVel", velocity}};
}

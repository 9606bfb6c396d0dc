#pragma once
// What the tests of the encoder, plotter, palette, composite view and sticker share: an editor over the
// Kinds product whose script puts the controls into one pane, and the window's pixels.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "support/EditorFixture.h"
#include "support/ShownMenu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ViewsTest
{
// The pane "Main" over the window, filled with opaque grey.
inline std::string paneScript(const std::string& body, float width = 300, float height = 200)
{
    return "COLOUR name='paneGrey' rgba='808080ff'\n"
           "CONTROL type='Pane' name='Main' bounds='0.00 0.00 " +
           std::to_string(width) + " " + std::to_string(height) +
           "' parent='root' layerMask='ffffffff'\n"
           "PROPERTY control='Main' name='colours' id='0' value='paneGrey'\n" +
           body;
}

// The editor opened on the script; images written before are loaded with it.
inline void open(EditorFixture& editor, const std::string& body, float width = 300, float height = 200)
{
    editor.writeScript(paneScript(body, width, height));
    editor.open(int32_t(width), int32_t(height));
}

template <class Control>
Control* find(EditorFixture& editor, const char* name)
{
    auto* control = dynamic_cast<Control*>(editor.findControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// 0xAARRGGBB of the window after a repaint of everything.
inline uint32_t pixelAt(EditorFixture& editor, int32_t x, int32_t y)
{
    ZQ_AGG_Context* screen = editor.getViewMan().getScreenContext();
    return screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)];
}

// Every channel of the pixel within tolerance of the expected one.
inline testing::AssertionResult near(uint32_t pixel, uint32_t expected, int32_t tolerance = 1)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const int32_t difference = int32_t((pixel >> shift) & 0xFFu) - int32_t((expected >> shift) & 0xFFu);
        if (difference > tolerance || difference < -tolerance)
            return testing::AssertionFailure() << std::hex << pixel << " is not near " << expected;
    }
    return testing::AssertionSuccess();
}

// The entries (text, flags) of the menu that open shows; then it gets Escape.
inline std::vector<std::pair<std::string, uint32_t>> shownMenu(EditorFixture& editor,
                                                               const std::function<void()>& open)
{
    editor.advanceClock(1000);
    std::vector<std::pair<std::string, uint32_t>> shown;
    for (const ShownMenuEntry& entry : entriesOfTheNextMenu(editor, open))
        shown.emplace_back(entry.text, entry.flags);
    return shown;
}

inline std::vector<std::string> texts(const std::vector<std::pair<std::string, uint32_t>>& entries)
{
    std::vector<std::string> made;
    for (const auto& entry : entries)
        made.push_back(entry.first);
    return made;
}

inline void repaint(EditorFixture& editor)
{
    editor.getViewMan().repaintAll();
}
} // namespace ViewsTest

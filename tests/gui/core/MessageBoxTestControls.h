#pragma once
// Stand-ins for the controls message boxes are built from: "Pane", "Label" and "Button On-Off" that
// keep their text (a "labeltext" property included) and every other property by name.
#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"

#include <cstring>
#include <map>
#include <string>

class KeepingControl : public ZQ_ViewControl
{
  public:
    static constexpr char colourNames[5][32] = {"Background", "Border", "Text", "Fill", "Extra"};
    static constexpr char graphicNames[4][32] = {"Off", "On", "OffHover", "OnHover"};

    KeepingControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* type, bool isContainer)
        : ZQ_ViewControl(viewMan, bounds), type(type)
    {
        container = isContainer;
        setupControl(0, 0, nullptr, 0, nullptr, 5, colourNames, 4, graphicNames, false);
    }
    const char* getControlType() const override { return type; }
    void setProperty(const char* name, int32_t id, const char* value) override
    {
        if (std::strcmp(name, "labeltext") == 0) setText(value);
        properties[name + std::string(id ? "#" + std::to_string(id) : "")] = value ? value : "";
        ZQ_ViewControl::setProperty(name, id, value);
    }
    void setText(const char* newText) override { text = newText ? newText : ""; }
    const char* getText() const override { return text.c_str(); }
    ZQ_Colour* colour(int32_t slot) const { return getColour(slot); }

    const char* type;
    std::string text;
    std::map<std::string, std::string> properties;
};

inline constexpr char boxPaneType[] = "Pane";
inline constexpr char boxLabelType[] = "Label";
inline constexpr char boxButtonType[] = "Button On-Off";

template <bool isContainer, const char* typeName>
ZQ_ViewControl* makeKeepingControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new KeepingControl(viewMan, bounds, typeName, isContainer);
}

inline void registerMessageBoxTypes()
{
    auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
    auto add = [registrar](const char* name, ZQ_ControlFactory factory)
    {
        ZQ_ControlTypeRecord record{};
        std::strncpy(record.name, name, sizeof record.name - 1);
        record.defaultWidth = 50;
        record.defaultHeight = 20;
        record.factory = factory;
        registrar->registerControlType(record, 0);
    };
    add(boxPaneType, makeKeepingControl<true, boxPaneType>);
    add(boxLabelType, makeKeepingControl<false, boxLabelType>);
    add(boxButtonType, makeKeepingControl<true, boxButtonType>);
}

// The view manager of the message tests: its root holds an editor pane of 600 x 400 at (0, 0), and the
// keys it is handed are recorded.
class MessageViewMan : public TestPlatformViewMan
{
  public:
    explicit MessageViewMan(ZQ_View_Interface* bridge) : TestPlatformViewMan(bridge)
    {
        makeRoot({0, 0, 600, 400});
        // First, so the built-in stand-ins of the same names are not taken.
        registerMessageBoxTypes();
        registerBuiltins();
    }
    using TestPlatformViewMan::handleKeyEvent;
    bool handleKeyEvent(int32_t key, int32_t modifiers, const char* text) override
    {
        keys.push_back({key, modifiers});
        keyTexts.push_back(text ? text : "(null)");
        return true;
    }
    KeepingControl* control(const char* name)
    {
        return dynamic_cast<KeepingControl*>(findNamedNode(getRootControl(), name));
    }
    ZQ_ViewControl* addEditorPane()
    {
        auto* pane = createControl("Pane", nullptr);
        pane->setBounds({0, 0, 600, 400});
        pane->setName("editor");
        getRootControl()->addChildControl(pane);
        return pane;
    }

    std::vector<std::pair<int32_t, int32_t>> keys;
    std::vector<std::string> keyTexts;
};

// What the editor sends to the audio side.
class InterComBridge : public TestBridge
{
  public:
    void sendInterComMessage(const char* addressee, const char* subject, const char* text) override
    {
        sent.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }
    std::vector<std::string> sent;
};

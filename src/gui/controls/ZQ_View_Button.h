#pragma once
// The GUI script's general button: the on/off switch of an integer parameter, a momentary push button,
// a slave of a radio group that sets its master's parameter to its own value, the switch of a pane, a
// trigger of an editor command (with the help menu and links), and the runner of button actions that
// other controls offer.
#include "gui/controls/View_ButtonActionClient.h"
#include "gui/controls/ZQ_ValueNameTable.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class ZQ_View_Button;

// Consulted first on every press of a button by the view that set it (the preset browser's buttons).
class ZQ_View_ButtonClickHandler
{
  public:
    struct Result
    {
        bool handled = false;
        bool returnValue = false;
    };
    virtual ~ZQ_View_ButtonClickHandler() = default;
    virtual void handleClick(Result& result, ZQ_View_Button& button, ZQ_Point point, int32_t modifiers) = 0;
};

class ZQ_View_Button : public ZQ_KitControl<ZQ_View_Button, ZQ_ViewControl>, public View_ButtonActionClient
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portMirror = 1;
    static constexpr int32_t portMenu = 2;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotText = 2;
    static constexpr int32_t slotBackgroundHilite = 3;
    static constexpr int32_t slotTextHilite = 4;
    static constexpr int32_t slotButtonBackground = 0;
    static constexpr int32_t slotButtonForeground = 1;
    static constexpr int32_t slotOnGraphic = 2;
    static constexpr int32_t slotOffGraphic = 3;
    // Timer ticks a momentary button stays on after its press.
    static constexpr int32_t pushTicks = 3;
    static constexpr int32_t textSize = 128;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_Button() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void timer() override;
    bool mouseEnter(ZQ_Point point, ZQ_Point info) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    // A clone of a master is its slave.
    ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy) override;
    bool isMidiLearnable() override { return true; }
    // The text of both states.
    void setText(const char* text) override;
    const char* getText() const override { return onText; }

    // Set by views that configure buttons in code: both texts, the command and the push mode.
    void setAction(uint32_t action, const char* text, bool pushOnly);
    // Shown while the button is on; the button watches it on its timer.
    void setClientPane(ZQ_ViewControl* pane);
    void updateClientPane();
    // The client pane is marked as opened by this button, or no longer.
    void markClientPane(bool opened);
    // Shows or hides a client pane; a shown overlay pane comes to the front of the overlays.
    static void showClientPane(ZQ_ViewMan* viewMan, ZQ_ViewControl& pane, bool show);
    void postParameterInfo();
    void setClickHandler(ZQ_View_ButtonClickHandler* handler) { clickHandler = handler; }

    // View_ButtonActionClient
    const char* getClientName() const override { return getName(); }

    float getButtonValue() const { return value; }
    float getOnValue() const { return onValue; }
    bool isOn() const { return value == onValue; }
    bool isPushOnly() const { return pushOnly != 0; }
    uint32_t getActionID() const { return actionID; }
    ZQ_View_Button* getMaster() const { return master; }
    ZQ_ViewControl* getClientPane() const { return clientPane; }
    const char* getOffText() const { return offText; }

    // The help menu's user guide: "<product> user guide.pdf" in the documentation folder, else the first
    // file there whose name holds "user guide.pdf".
    std::optional<std::filesystem::path> findUserGuide() const;

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The on value's range is its master's.
    int onValueRecord(ZQ_ViewProperty* out, int room);
    void readClientPane(const ZQ_PropertyLine& line);
    void writeClientPane(ZQ_PropertyWriter& out) const;
    void readMaster(const ZQ_PropertyLine& line);
    void writeMaster(ZQ_PropertyWriter& out) const;
    void readButtonAction(const ZQ_PropertyLine& line);
    void writeButtonActionLines(ZQ_PropertyWriter& out);
    bool showHelpMenu(ZQ_Point point);
    bool helpMenuCommand(int32_t index, const ZQ_MenuEntry& entry);
    bool editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry);
    void addButtonActionsMenu(int32_t menu);
    void toggle();
    void setValueOf(int32_t port, float newValue);
    void fallBack();
    void showPreparedMenu(ZQ_Point point);
    std::optional<std::filesystem::path> documentationFolder() const;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    float onValue = 1.0f;
    char offText[textSize] = "Off";
    char onText[textSize] = "On";
    int32_t textAlignment = 1;
    int32_t textVAlignment = 1;
    float fontSize = 9.0f;
    float textOffset = -2.0f;
    int32_t pushOnly = 0;
    uint32_t actionID = 0;
    ZQ_ViewControl* clientPane = nullptr;
    bool isMaster = false;
    ZQ_View_Button* master = nullptr;
    int32_t pushCountdown = 0;
    bool paneShown = false;
    ZQ_ValueNameTable valueNames;
    ZQ_View_ButtonClickHandler* clickHandler = nullptr;
};

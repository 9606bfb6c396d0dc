#pragma once
// The product's central text panel: by priority the progress of a soundset job, the drop feedback,
// the parameter being edited, the current preset's name and the product's name and version (or, where
// the script names one, the name of the sound an unnamed state is). Its menu lists the presets of the
// current folder and "init"; with the secondary button also the MIDI-learn settings, the channel layout
// and the compatibility modes. With a client pane a plain click shows or hides that pane instead. It
// loads the init state and takes a single dropped preset.
#include "content/ZQ_SharedProgress.h"
#include "formats/common/ZQ_DragDropReceiver.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_ModalMessageBoxKinds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQ_View_InfoDisplay : public ZQ_FontControl,
                            public View_AbstractButtonActionProvider,
                            public ZQ_DragDrop::Receiver
{
  public:
    static constexpr int32_t nameSize = 32;
    static constexpr int32_t statusTicksShown = 100;
    static constexpr int32_t lockTicks = 10;
    static constexpr int32_t modeRefreshInterval = 50;
    static constexpr int64_t progressLinger = 5 * 10000000LL; // 5 s in 100 ns ticks
    static constexpr float channelReach = 12.0f;
    // The init state, with and without the author's meta block.
    static constexpr const char* initStateWithAuthor = "\n/*@meta\nAuthor:\n'%s'\n*/\n#cm=main\nCcOp=100.00\n \n";
    static constexpr const char* initState = "\n#cm=main\nCcOp=100.00\n \n";

    ZQ_View_InfoDisplay(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_InfoDisplay() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getControlType() const override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    View_AbstractButtonActionProvider* getButtonActionProvider() override { return this; }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t, int32_t) override {}
    bool mouseEnter(ZQ_Point point, ZQ_Point previous) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool standalone) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // View_AbstractButtonActionProvider
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getControlType(); }

    // ZQ_DragDrop::Receiver: one preset file, loaded, or copied into the current file folder first.
    void dragEnter(ZQ_DragDrop::Session&) override {}
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session& session) override;
    void dragLeave(ZQ_DragDrop::Session&) override {}
    bool drop(ZQ_DragDrop::Session& session) override;

    // "init plugin state" and "init plugin state confirm", named after this control's type.
    virtual void registerButtonActions();
    virtual void updateModeIndex();
    // Loads the init state as one undo step and tells the audio side.
    void loadInitPreset();
    // The box that asks before loadInitPreset; after this display is gone its "OK" loads nothing.
    ZQ_View_InitPlugiStateMessageBox* makeConfirmationBox();
    // Queues that box.
    void confirmInitPreset();

    // The text the state gets as its author, or empty when there is none or it could leave its comment.
    static std::string safeAuthor(const std::string& author);

    // The view drawn now and the chosen size of the preset name.
    enum class View
    {
        progress,
        drop,
        status,
        presetName,
        idle,
    };
    View currentView() const;
    float getMessageFontSize() const { return messageFontSize; }
    const std::string& getPresetName() const { return presetName; }
    // The name drawn in the preset-name view: the preset's, else the script's name of an unnamed state.
    const std::string& getShownName() const;
    ZQ_ViewControl* getClientPane() const { return clientPane; }
    const char* getProductText() const { return productText; }
    const std::string& getProgressTitle() const { return progressTitle; }
    bool isChannelInfo() const { return channelInfo; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void readIdleName(const ZQ_PropertyLine& line);
    void writeIdleName(ZQ_PropertyWriter& out) const;
    void readClientPane(const ZQ_PropertyLine& line);
    void writeClientPane(ZQ_PropertyWriter& out) const;
    void passStatusOn(ZQ_Object* sender, int32_t message, int32_t param, void* data);
    void connectFreePorts();
    void buildTexts(std::unique_ptr<char[][nameSize]>& table, const ZQ_ParameterInfo& parameter,
                    const char* format, const char* lastFormat);
    void addMidiMenus(int32_t modifiers);
    void addPresetItems();
    void addChannelItems();
    void addModeItems(bool separate);
    void readProgress();
    void drawProgress(ZQ_Context* context, const ZQ_Rect& text);
    void drawStatus(ZQ_Context* context, const ZQ_Rect& text);
    void drawModeText(ZQ_Context* context, const ZQ_Rect& text);
    void drawPresetName(ZQ_Context* context, const ZQ_Rect& text);
    ZQ_Rect lineRect(float offset) const;
    bool loadListedPreset(int32_t position);
    void setCoreParameter(const char* key, float value);
    bool findDropItem(ZQ_DragDrop::Session& session, const ZQ_Clipboard::Item*& item) const;

    char productText[nameSize] = {};
    std::string presetName;
    std::string idleName;
    ZQ_ViewControl* clientPane = nullptr;
    bool refitText = false;
    float messageFontSize = 0.0f;
    int32_t messageVAlign = 0;
    int32_t statusTicks = lockTicks;
    int32_t messageLock = lockTicks;
    int32_t infoDisplayType = 0xFFFF;
    int32_t statusKind = 1;
    bool channelInfo = false;
    int32_t modeCount = 0;
    int32_t modeIndex = 0;
    int32_t modeRefreshTicks = 0;
    std::unique_ptr<char[][nameSize]> modeNames;
    std::unique_ptr<char[][nameSize]> midiModeNames;
    std::unique_ptr<char[][nameSize]> midiTypeNames;
    float bigFontScale = 2.4f;
    float topOffset = 0.05f;
    float bottomOffset = 0.5f;
    float bigOffset = -0.1f;
    std::string dropText;
    std::shared_ptr<ZQ_FileArchive::SharedProgress> progress;
    std::string progressTitle;
    float progressPercent = 0.0f;
    int32_t progressTotal = 0;
    int32_t progressIndex = 0;
    bool progressFinished = false;
    int64_t progressFinishTime = 0;
    std::vector<std::string> presetPaths;
    // Boxes that ask for this display hold it weakly: a box answered after the display went loads
    // nothing.
    std::shared_ptr<ZQ_View_InfoDisplay*> alive;
};

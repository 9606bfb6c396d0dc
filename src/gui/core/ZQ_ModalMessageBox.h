#pragma once
// The editor's own message box: a box pane built from its layout's script inside the blocker pane that
// dims the editor, with a headline, a message and its buttons. Concrete boxes supply the handlers.
#include "gui/core/ZQ_ModalMessageBoxLayout.h"
#include "gui/core/ZQ_View_IModalMessageBox.h"

#include <string>

class ZQ_ViewControl;
class ZQ_ViewMan;

class ZQ_View_BaseModalMessageBox : public ZQ_View_IModalMessageBox
{
  public:
    ZQ_View_BaseModalMessageBox(std::string headline, std::string message, std::string confirmText,
                                const ZQ_ModalMessageBoxLayout* layout, ZQ_ViewMan* viewMan);

    std::string getHeadline() const override { return headline; }
    std::string getMessage() const override { return message; }
    std::string getConfirmText() const override { return confirmText; }
    std::string getAbortText() const override { return "Cancel"; }
    std::string getDisagreeText() const override { return "No"; }
    // Centres the box pane in the blocker pane and shows both.
    void show() override;
    void hide() override;
    // Replaces an earlier box pane by one built from this box's script and fills in its texts.
    bool init() override;
    void onConfirmButtonClicked() override {}
    void onAbortButtonClicked() override { done = true; }
    void onDisagreeButtonClicked() override {}
    void close() override;
    const char* getBoxScript() const override { return layout->script; }
    bool isDone() const override { return done; }

    static constexpr const char* blockerPaneName = "ModalMessageBlockerPane";
    static constexpr const char* boxPaneName = "ModalMessageBoxPane";

  protected:
    const ZQ_ModalMessageBoxLayout* layout;
    std::string headline;
    std::string message;
    std::string confirmText;
    ZQ_ViewMan* viewMan;
    bool done = false;

  private:
    // The control of that name at or below the box pane, or null (logged).
    ZQ_ViewControl* bind(const char* name, bool& complete) const;
    void rebuildBoxPane();

    ZQ_ViewControl* blockerPane = nullptr;
    ZQ_ViewControl* boxPane = nullptr;
    ZQ_ViewControl* abortButton = nullptr;
    ZQ_ViewControl* confirmButton = nullptr;
    ZQ_ViewControl* disagreeButton = nullptr;
    ZQ_ViewControl* abortLabel = nullptr;
    ZQ_ViewControl* confirmLabel = nullptr;
    ZQ_ViewControl* disagreeLabel = nullptr;
    ZQ_ViewControl* headlineLabel = nullptr;
    ZQ_ViewControl* messageLabel = nullptr;
};

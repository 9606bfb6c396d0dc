#include "gui/core/ZQ_ModalMessageBox.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include <memory>

namespace
{
ZQ_ViewControl* findControl(ZQ_ViewControl* start, const char* name)
{
    return start ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(start, name)) : nullptr;
}

void logMissing(const char* name)
{
    ZQ_STD::logPrintf("Error! ZQ_View_BaseModalMessageBox::init can't find %s", name);
}

void showControl(ZQ_ViewControl* control)
{
    if (control) control->setVisible(true, ZQ_ViewControl::allLayers, false);
}

void setLabel(ZQ_ViewControl* label, const std::string& text)
{
    if (label) label->setText(text.c_str());
}
} // namespace

ZQ_View_BaseModalMessageBox::ZQ_View_BaseModalMessageBox(std::string headline, std::string message,
                                                         std::string confirmText,
                                                         const ZQ_ModalMessageBoxLayout* layout,
                                                         ZQ_ViewMan* viewMan)
    : layout(layout), headline(std::move(headline)), message(std::move(message)),
      confirmText(std::move(confirmText)), viewMan(viewMan)
{
}

ZQ_ViewControl* ZQ_View_BaseModalMessageBox::bind(const char* name, bool& complete) const
{
    ZQ_ViewControl* found = findControl(boxPane, name);
    if (!found)
    {
        logMissing(name);
        complete = false;
    }
    return found;
}

void ZQ_View_BaseModalMessageBox::rebuildBoxPane()
{
    if (ZQ_ViewControl* old = findControl(blockerPane->getFirstChildControl(), boxPaneName))
    {
        old->unlink();
        delete old;
    }
    viewMan->loadSetupFromText(getBoxScript(), 0, blockerPaneName);
}

bool ZQ_View_BaseModalMessageBox::init()
{
    bool complete = true;
    viewMan->showModalBlockerPane();
    blockerPane = findControl(viewMan->getRootControl(), blockerPaneName);
    if (blockerPane)
        rebuildBoxPane();
    else
    {
        logMissing(blockerPaneName);
        complete = false;
    }
    boxPane = blockerPane ? findControl(blockerPane->getFirstChildControl(), boxPaneName) : nullptr;
    if (!boxPane)
    {
        logMissing(boxPaneName);
        complete = false;
    }
    if (layout->hasAbortButton)
    {
        abortButton = bind("ModalMessageAbortButton", complete);
        abortLabel = bind("ModalMessageAbortLabel", complete);
        setLabel(abortLabel, getAbortText());
    }
    confirmButton = bind("ModalMessageConfirmButton", complete);
    if (layout->hasDisagreeButton)
    {
        disagreeButton = bind("ModalMessageDisagreeButton", complete);
        disagreeLabel = bind("ModalMessageDisagreeLabel", complete);
        setLabel(disagreeLabel, getDisagreeText());
    }
    confirmLabel = bind("ModalMessageConfirmLabel", complete);
    setLabel(confirmLabel, getConfirmText());
    headlineLabel = bind("ModalMessageHeadlineLabel", complete);
    setLabel(headlineLabel, getHeadline());
    messageLabel = bind("ModalMessageMessageLabel", complete);
    if (!messageLabel) return false;
    setLabel(messageLabel, getMessage());
    return complete;
}

void ZQ_View_BaseModalMessageBox::show()
{
    if (!blockerPane || !boxPane) return;
    showControl(boxPane);
    const ZQ_Rect& outer = blockerPane->getBounds();
    const ZQ_Rect& box = boxPane->getBounds();
    boxPane->moveTo({outer.x + (outer.w - box.w) / 2, outer.y + (outer.h - box.h) / 2}, false);
    for (ZQ_ViewControl* control : {confirmButton, confirmLabel, headlineLabel, messageLabel})
        showControl(control);
    if (layout->hasAbortButton)
        for (ZQ_ViewControl* control : {abortButton, abortLabel})
            showControl(control);
    if (layout->hasDisagreeButton)
        for (ZQ_ViewControl* control : {disagreeLabel, disagreeButton})
            showControl(control);
    showControl(blockerPane);
    if (blockerPane->getZOrder() != 0)
    {
        // Added again, so it is drawn above the overlays of lower z order that came after it.
        viewMan->setOverlayControl(blockerPane, false, 0);
        viewMan->setOverlayControl(blockerPane, true, 0);
    }
}

void ZQ_View_BaseModalMessageBox::hide()
{
    if (!blockerPane) return;
    blockerPane->setVisible(false, ZQ_ViewControl::allLayers, false);
    if (blockerPane->getZOrder() != 0) viewMan->setOverlayControl(blockerPane, false, 0);
}

void ZQ_View_BaseModalMessageBox::close()
{
    hide();
    done = true;
}

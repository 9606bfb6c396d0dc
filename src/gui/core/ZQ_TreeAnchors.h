#pragma once
// Where the view manager holds on to its control tree besides the root: the edit root, the root view
// (the parent of the product's GUI), the label of the no-GUI message pane while it is shown, and the
// heads of the chains of selected, timer and status-display controls.
class ZQ_ViewControl;

struct ZQ_TreeAnchors
{
    ZQ_ViewControl* editRoot = nullptr;
    ZQ_ViewControl* rootView = nullptr;
    ZQ_ViewControl* messageControl = nullptr;
    ZQ_ViewControl* firstSelected = nullptr;
    ZQ_ViewControl* firstTimer = nullptr;
    ZQ_ViewControl* firstStatusDisplay = nullptr;
};

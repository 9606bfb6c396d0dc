#pragma once
// The layout of one kind of message box: which buttons it has beside confirm, and the GUI script that
// builds its box pane under the parent "*placeholder*".
struct ZQ_ModalMessageBoxLayout
{
    bool hasAbortButton;
    bool hasDisagreeButton;
    const char* script;

    // "OK" alone.
    static const ZQ_ModalMessageBoxLayout confirmOnly;
    // Confirm and "Cancel".
    static const ZQ_ModalMessageBoxLayout confirmAndAbort;
};

#pragma once
// The object-message numbers of the audio and the editor tree, the one place they are defined, with the
// receivers' masks of the editor tree and the numbers of the messages the VST 2.4 effect sends an NKS
// host. Modules, views, hosts and adapters of every format agree on them, so a number never changes. A
// number with two meanings, told apart by the tree or the receivers' mask, has a name for each.
#include <cstdint>

enum ZQ_Message : int32_t
{
    // The object host is being destroyed; data: the host.
    ZQ_Message_HostGone = 0,
    // Data: a ZQ_Object* the view manager writes itself into.
    ZQ_Message_Identify = 1,
    // An InterCom delivery; the sender holds the subject and text.
    ZQ_Message_InterCom = 8,
    // Data: the ZQ_ModuleInfo table, filled at each module's number.
    ZQ_Message_ModuleInfo = 10,
    // Data: the int32 counter of modulation sources.
    ZQ_Message_NumberSources = 11,
    // Audio tree: data: the int32 counter of modulation rows.
    ZQ_Message_NumberRows = 12,
    // Editor tree: write a marker line to the debug log.
    ZQ_Message_Marker = 12,
    // Data: the ZQ_ModSourceInfo table of every source.
    ZQ_Message_SourceInfo = 13,
    // Data: the int32 module counter.
    ZQ_Message_NumberModules = 14,
    // Data: the module pointer table, filled at each module's number.
    ZQ_Message_ModuleTable = 15,
    // Param: a module ID, data: its parameter block (null: every module).
    ZQ_Message_RefreshCallbacks = 16,
    // Asked through ZQ_Message_CallBack: each module answers once.
    ZQ_Message_ModuleCount = 25,
    // Data: the int32 counter of circuits.
    ZQ_Message_NumberCircuits = 26,
    // Data: the table of the circuits' module numbers.
    ZQ_Message_CircuitTable = 27,
    // Param: the routed target's index (negative: unlink all), data: the depth or null.
    ZQ_Message_ModulationLink = 29,
    // Data: the diagnostics request.
    ZQ_Message_Diagnostics = 32,
    // The receiver answers at once with param as message and 33 as param.
    ZQ_Message_CallBack = 33,
    // Every selected control answers with param as message and 34 as param.
    ZQ_Message_SelectionQuery = 34,
    // To graphic views: param: the use state, data: the modulation source's name.
    ZQ_Message_ModSourceUsage = 35,
    // To a rack: param: the mode, data: the unit's name.
    ZQ_Message_SelectUnit = 35,
    // A disposed control announces itself gone.
    ZQ_Message_DisposedCheck = 37,
    // Data: the control being destroyed.
    ZQ_Message_Destroyed = 38,
    // Data: the FILE; controls write their CONTROL line, graphics and colours theirs.
    ZQ_Message_WriteScript = 39,
    // Data: the FILE; controls write their properties, graphics their extra lines.
    ZQ_Message_WriteProperties = 40,
    // Data: the four amounts of the prototype's growBy.
    ZQ_Message_RepeatGrow = 42,
    // Param: the slot, data: the prototype's new graphic.
    ZQ_Message_RepeatGraphic = 43,
    // Param: the slot, data: the prototype's new colour.
    ZQ_Message_RepeatColour = 44,
    // A pane's layer changed; param: the new layer.
    ZQ_Message_LayerChanged = 45,
    // A master button's value to its group; param: the value.
    ZQ_Message_RadioGroup = 46,
    // Param: the submenu, data: the current pane: panes with layers add themselves.
    ZQ_Message_ListLayeredContainers = 47,
    // Data: the ZQ_MenuTypeQuery: controls of the type add themselves.
    ZQ_Message_ListControlsOfType = 49,
    // Param: the submenu, data: the current pane: containers add themselves.
    ZQ_Message_ListContainers = 50,
    // Data: the slot submenu and slot a colour adds itself to.
    ZQ_Message_ColourMenuReply = 51,
    // Param: the listener port, data: its submenu (int32).
    ZQ_Message_ListenerSearch = 52,
    // Param: the port number, data: the value; the sender owns the port.
    ZQ_Message_ListenedValue = 53,
    // Data: the graphic that changed.
    ZQ_Message_GraphicChanged = 54,
    // Data: the colour that changed.
    ZQ_Message_ColourChanged = 56,
    // A colour's answer to ZQ_Message_CallBack.
    ZQ_Message_ColourReply = 57,
    // A graphic's answer to ZQ_Message_CallBack.
    ZQ_Message_GraphicReply = 58,
    // From each selected control; param: the layer mask to embed it in.
    ZQ_Message_PaneEmbedToLayerReply = 59,
    // Param: the status record's index, data: the record.
    ZQ_Message_StatusInfo = 60,
    // Data: the drag-and-drop session whose feedback is shown (null: none).
    ZQ_Message_DropFeedback = 61,
    // Data: the shared progress of a soundset job that started.
    ZQ_Message_JobProgress = 62,
    // Data: the current preset's name.
    ZQ_Message_PresetName = 63,
    // The root view switches its grid.
    ZQ_Message_GridSwitch = 64,
    // To the control that started a text input; param: the flag, data: the text.
    ZQ_Message_TextInputDone = 67,
    // Param: the base index, data: the new offset (int32).
    ZQ_Message_ParameterOffset = 68,
    // A preset list changed (param 1: loaded); the parameters are refreshed.
    ZQ_Message_PresetChanged = 70,
    // Data: the preset list's module name.
    ZQ_Message_DatabaseWillChange = 71,
    // Data: the preset list's module name.
    ZQ_Message_DisplayRootChanged = 72,
    // A soundset installed new module presets.
    ZQ_Message_ModulePresetsChanged = 73,
    // The editor is set up or a theme loaded; param: the open count.
    ZQ_Message_ViewInitialized = 74,
    // The editor's scale changed.
    ZQ_Message_ScaleChanged = 75,
    // Data: a typed text, "@" and "^" prefixes as modifiers.
    ZQ_Message_KeyText = 76,
    // The root view was clicked.
    ZQ_Message_RootClicked = 77,
    // Data: a name; param 1 when it became selected, 0 when it stopped being so.
    ZQ_Message_SelectedName = 78,
    // A host restored a chunk; param: whole seconds since the instance began.
    ZQ_Message_HostChunk = 79,
    // An LFO's phase wrapped; param -1.
    ZQ_Message_PhaseReset = 80,
    // A key went down (restarts the swing grid).
    ZQ_Message_KeyDown = 82,
    // The last held key went up.
    ZQ_Message_LastKeyUp = 83,
    // A selected control answers a meta XY with its parameter.
    ZQ_Message_SelectedParameter = 87,
    // 0 before a state text is written, 1 when it is complete.
    ZQ_Message_StateWrite = 88,
    // 0 before a state is applied, then the revision read.
    ZQ_Message_StateRead = 89,
    // The editor changed the preset.
    ZQ_Message_PresetChangedViaGui = 90,
    // Param: a module number, data: the state text to load into it.
    ZQ_Message_ModulePreset = 91,
    // Param: the version of the state last read.
    ZQ_Message_StateVersion = 98,
    // To the parent rack; data: the unit's name, sender: the member.
    ZQ_Message_UnitReassigned = 99,
    // A child asks its parent to be revealed.
    ZQ_Message_Reveal = 100,
    // The modulator activity is to be shown anew.
    ZQ_Message_ModulatorActivity = 103,
    // Hotspots write their image-map part; param: the phase.
    ZQ_Message_ImageMap = 104,
    // Param: the colour slot (-1: follow), data: the colour or null.
    ZQ_Message_ColourViewSelectColour = 107,
    // A colour view's choice; param: the colour slot, data: the colour.
    ZQ_Message_ColourChosen = 108,
    // An inspector field changed its target's value.
    ZQ_Message_ValueChanged = 109,
    // Param: the new render mode.
    ZQ_Message_RenderModeChanged = 110,
    // Data: "Presets"; the preset views go up one folder.
    ZQ_Message_PresetFolderUp = 111,
    // Data: "Presets"; the preset views clear the folder.
    ZQ_Message_PresetFolderClear = 112,
    // Data: "Presets"; the preset views restore the preset.
    ZQ_Message_PresetRestore = 113,
    // Data: the preset list's short name.
    ZQ_Message_SearchesChanged = 114,
    // Data: the preset list's short name.
    ZQ_Message_SearchResultsEnded = 115,
    // Data: the preset list's short name.
    ZQ_Message_CurrentFolderChanged = 116,
    // Data: the preset list.
    ZQ_Message_SaveFolderShown = 117,
    // Data: the preset list's module name.
    ZQ_Message_TagInspectorToggled = 118,
    // Data: the preset list's module name.
    ZQ_Message_DatabaseReady = 120,
    // Param: the scan phase, data: the preset list's module name.
    ZQ_Message_DatabaseScanning = 121,
    // Data: the preset list's module name.
    ZQ_Message_DatabaseWriting = 122,
    // Data: "Presets"; the preset browser shows the directory.
    ZQ_Message_PresetShowDirectory = 123,
    // Data: "Presets"; the preset browser shows the search.
    ZQ_Message_PresetShowSearch = 124,
    // Data: "Presets"; the preset browser shows its own search, not a search folder's.
    ZQ_Message_PresetShowOwnSearch = 125,
    // Data: the preset list.
    ZQ_Message_PresetSelectionChanged = 126,
    // Data: the int32 counter of loads in this pass.
    ZQ_Message_LoadImages = 127,
    // Data: an int32 set to 1 while the no-GUI-resources message shows.
    ZQ_Message_NoGuiQuery = 128,
    // Param: the token count, data: the tokenizer of a script line.
    ZQ_Message_ScriptCommand = 189,
    // Param: the submenu, data: the linked control: candidates add themselves.
    ZQ_Message_ListLinkCandidates = 190,
    // The MIDI controller assignments changed.
    ZQ_Message_MidiAssignChanged = 191,
    // Data: the author text of the default state to load.
    ZQ_Message_InitState = 197,
    // The preset views redraw.
    ZQ_Message_RedrawRequest = 198,
    // Patch wires, sent by the Wire Out and Wire In sockets. Data: the int32 counter of the sender's wires
    // (param 99: of every wire).
    ZQ_Message_CountWires = 92,
    // Data: a pointer to a Wire In pointer; the Wireboss fills it in.
    ZQ_Message_FindWireBoss = 93,
    // Sent by the Wireboss; sender: the boss, param: the table length, data: the wire table, where
    // every Wire In enters its id.
    ZQ_Message_RegisterWire = 94,
    // The sender's wires move to the Wire Out named by data, or unplug without a name.
    ZQ_Message_WireSourceMoved = 95,
    // The sender's plug moved onto the Wire In at data, or out without one.
    ZQ_Message_WirePlugMoved = 96,
    // The wire weight or transparency changed; param: the menu's sub-command.
    ZQ_Message_WirePreferencesChanged = 101,
    // The wire painter thread stops.
    ZQ_Message_StopWirePainter = 199,
    // Tag views. Sent by the preset tagger in sub-category mode: param 1 shown, 0 hidden, data: the tagger.
    ZQ_Message_TaggerShown = 195,
    // Sent by the preset views to the tag filter; param: the sub-category group to select.
    ZQ_Message_SelectSubCategory = 196,
};

// Receivers' masks of the editor tree (the message mask of ZQ_Object), beside the audio tree's flags.
enum ZQ_MessageMask : int32_t
{
    // The view manager, in its own view host.
    ZQ_MessageMask_ViewMan = 0x200,
};

// Messages of the VST 2.4 effect to an NKS host: the vendor-specific index is the NKS base plus the
// number, the byte count the value and the bytes the pointer.
enum ZQ_NksMessage : int32_t
{
    // Pairs of key and state of the keys pressed or let go.
    ZQ_NksMessage_KeyState = 0x13,
    // Pairs of key and colour.
    ZQ_NksMessage_KeyColour = 0x14,
    // The packed controller assignments.
    ZQ_NksMessage_ControllerAssignments = 34,
};

// Command, window, string and indicator numbers of the framework itself.
// Plain #defines because the resource compiler reads this file too.
#pragma once

// File commands
#define ID_FILE_NEW 57600   // re-initialise the one document
#define ID_FILE_OPEN 57601  // standard Open dialog
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PAGE_SETUP 57605
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_DIRECT 57608
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_FILE_MRU_FILE1 57616  // recent files: 57616 .. 57631
#define ID_FILE_MRU_LAST 57631

// Edit commands (offered by keys only; nobody handles them)
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643

// Application and window commands
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
#define AFX_ID_PREVIEW_CLOSE AFX_IDS_PREVIEW_CLOSE  // the preview's Close button, prompted by that string

// Bars: these double as the show/hide commands of the View menu
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define AFX_IDW_TOOLBAR 59392
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_DOCKBAR_TOP 59419
#define AFX_IDW_DOCKBAR_LEFT 59420
#define AFX_IDW_DOCKBAR_RIGHT 59421
#define AFX_IDW_DOCKBAR_BOTTOM 59422
#define AFX_IDW_PANE_FIRST 59648  // the frame's one view
#define AFX_IDW_PANE_SAVE 0xEA21  // the view's id while the print preview holds its pane

// Status-bar indicators; each id is also the string that holds its text
#define ID_SEPARATOR 0
#define ID_INDICATOR_EXT 59136
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139
#define ID_INDICATOR_OVR 59140
#define ID_INDICATOR_REC 59141

// Dialogs and their controls
#define AFX_IDD_PRINTING 0xF100          // the box a print job shows, with Cancel
#define AFX_IDC_PRINTING_DOCNAME 0xF101  // the document being printed

// Strings
#define AFX_IDS_APP_TITLE 57344    // application name
#define AFX_IDS_IDLEMESSAGE 57345  // "Ready"
#define AFX_IDS_SCFIRST 0xEF00     // system-command prompts: + ((SC_x - 0xF000) >> 4)
#define AFX_IDS_PREVIEW_CLOSE 0xF000
#define AFX_IDS_UNTITLED 0xF001   // default document title
#define AFX_IDS_ALLFILTER 0xF002  // "All Files (*.*)"
#define AFX_IDS_OPENFILE 0xF003   // "Open"
#define AFX_IDS_SAVEFILE 0xF004   // "Save As"
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF010
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF011
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF012
#define AFX_IDP_NO_PRINTER 0xF013
#define AFX_IDP_PRINT_FAILED 0xF014
#define AFX_IDP_UNREG_DONE 0xF015
#define AFX_IDP_FILE_IS_DIRECTORY 0xF016
#define AFX_IDP_DDE_UNSUPPORTED 0xF017
#define AFX_IDP_SAVE_NOTHING 0xF018
#define AFX_IDP_UNREG_FAILED 0xF019  // followed by the keys that stayed

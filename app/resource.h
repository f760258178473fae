// Resource and command numbers of Holtscan. Plain #defines because the
// resource compiler reads this file too.
#pragma once

#include "framework/ids.h"

// Resources
#define IDR_APP_FRAME 128       // menu bar, accelerators, icon, toolbar, document string
#define IDR_DOC_TYPE 129        // document-type icon; nothing loads it
#define IDR_WINDOW_CONTEXT 130  // the list's context menu
#define IDR_SPARE_MENU 131      // present in the resources, never loaded
#define IDD_ABOUT_BOX 100
#define IDC_ABOUT_LINK 1000

// Program commands
#define ID_WND_MINIMIZE 32771
#define ID_WND_HIDE 32772
#define ID_WND_SHOW 32773
#define ID_WND_RESTORE 32774
#define ID_WND_MAXIMIZE 32775
#define ID_LIST_REFRESH 32776
#define ID_WND_CLOSE 32777

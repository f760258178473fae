// Command and resource numbers of the window list. Plain #defines because
// the resource compiler reads this file too.
#pragma once

#define IDR_WINDOW_CONTEXT 130  // the list's context menu

#define ID_WND_MINIMIZE 32771
#define ID_WND_HIDE 32772
#define ID_WND_SHOW 32773
#define ID_WND_RESTORE 32774
#define ID_WND_MAXIMIZE 32775
#define ID_LIST_REFRESH 32776
#define ID_WND_CLOSE 32777

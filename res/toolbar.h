// The main toolbar's items in order: a command for each button, 0 for a
// separator. The n-th button shows the n-th picture of images/toolbar.txt.
// make_images.py reads this list: it draws one image for each button and
// writes the number of items to toolbar_count.h for the resource script.
// Plain #defines because the resource compiler reads this file too.
#pragma once

#include "app/resource.h"

// clang-format off
#define HOLTSCAN_TOOLBAR_ITEMS \
    ID_LIST_REFRESH, \
    0, \
    ID_WND_MINIMIZE, ID_WND_RESTORE, ID_WND_MAXIMIZE, \
    0, \
    ID_WND_HIDE, ID_WND_SHOW, \
    0, \
    ID_WND_CLOSE, \
    0, \
    ID_APP_ABOUT
// clang-format on

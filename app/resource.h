// Resource and command numbers of Holtscan: the application's own here,
// each feature's in its folder. Plain #defines because the resource
// compiler reads this file too.
#pragma once

#include "about/about_ids.h"
#include "framework/ids.h"
#include "winlist/winlist_ids.h"

#define IDR_APP_FRAME 128   // menu bar, accelerators, icon, toolbar, document string
#define IDR_DOC_TYPE 129    // document-type icon; nothing loads it
#define IDR_SPARE_MENU 131  // present in the resources, never loaded

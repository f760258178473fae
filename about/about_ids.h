// Resource numbers of the About box. Plain #defines because the resource
// compiler reads this file too.
#pragma once

#define IDD_ABOUT_BOX 100    // the About dialog
#define IDC_ABOUT_LINK 1000  // its hyperlink control

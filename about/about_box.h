// CAboutBox: the About dialog with the maker's web link.
#pragma once

#include "app/resource.h"
#include "framework/dialog.h"

class CAboutBox : public CDialog {
public:
    CAboutBox() : CDialog(IDD_ABOUT_BOX, nullptr) {}
};

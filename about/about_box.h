// CAboutBox: the About dialog with the maker's web link.
#pragma once

#include "about/about_ids.h"
#include "about/hyper_link.h"
#include "framework/dialog.h"

class CAboutBox : public CDialog {
public:
    CAboutBox() : CDialog(IDD_ABOUT_BOX, nullptr) {}
    ~CAboutBox() override = default;

    // The maker's home page, opened by the link whose label is its host name.
    static constexpr const char* kHomePage = "http://www.kelderwick.example/";

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    CHyperLink m_link;
};

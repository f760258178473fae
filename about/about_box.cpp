// The About dialog: binds its link control and points it at the home page.
#include "about/about_box.h"

void CAboutBox::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_ABOUT_LINK, m_link);
}

bool CAboutBox::OnInitDialog()
{
    // Binds the link, which takes its label as the target for now.
    CDialog::OnInitDialog();
    // The same blue in every state, so a visited link looks no different.
    CHyperLink::SetStateColors(RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255), static_cast<COLORREF>(-1));
    m_link.SetTarget(kHomePage);
    return true;  // the focus goes to the first tab stop, OK
}

// The empty document.
#include "app/holtscan_doc.h"

#include "framework/app.h"
#include "framework/ids.h"

const CRuntimeClass CHoltscanDoc::kRuntimeClass = MakeCreatableClass<CHoltscanDoc, CDocument>("CHoltscanDoc");

void CHoltscanDoc::Serialize(CArchive& ar)
{
    // Nothing to read and nothing to write.
    (void)ar;
}

bool CHoltscanDoc::OnSaveDocument(const char* path)
{
    (void)path;
    // The document is never modified, so nothing of it is touched after
    // the box, which a close may have deleted it in.
    AfxMessageBox(AFX_IDP_SAVE_NOTHING, MB_OK | MB_ICONINFORMATION);
    return true;
}

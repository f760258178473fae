// The empty document.
#include "app/holtscan_doc.h"

const CRuntimeClass CHoltscanDoc::kRuntimeClass = MakeCreatableClass<CHoltscanDoc, CDocument>("CHoltscanDoc");

void CHoltscanDoc::Serialize(CArchive& ar)
{
    // Nothing to read and nothing to write.
    (void)ar;
}

BOOL CHoltscanDoc::IsModified()
{
    return CDocument::IsModified();
}

void CHoltscanDoc::SetModifiedFlag(BOOL modified)
{
    CDocument::SetModifiedFlag(modified);
}

BOOL CHoltscanDoc::OnNewDocument()
{
    return CDocument::OnNewDocument() != FALSE;
}

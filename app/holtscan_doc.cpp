// The empty document.
#include "app/holtscan_doc.h"

const CRuntimeClass CHoltscanDoc::kRuntimeClass = MakeCreatableClass<CHoltscanDoc, CDocument>("CHoltscanDoc");

void CHoltscanDoc::Serialize(CArchive& ar)
{
    // Nothing to read and nothing to write.
    (void)ar;
}

bool CHoltscanDoc::IsModified()
{
    return CDocument::IsModified();
}

void CHoltscanDoc::SetModifiedFlag(bool modified)
{
    CDocument::SetModifiedFlag(modified);
}

bool CHoltscanDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

// The empty document.
#include "app/holtscan_doc.h"

const CRuntimeClass CHoltscanDoc::kRuntimeClass = MakeCreatableClass<CHoltscanDoc, CDocument>("CHoltscanDoc");

void CHoltscanDoc::Serialize(CArchive& ar)
{
    // Nothing to read and nothing to write.
    (void)ar;
}

// CHoltscanDoc: the empty document the single-document framework needs.
// It holds no data; the window list lives in the view.
#pragma once

#include "framework/doc.h"

class CHoltscanDoc : public CDocument {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    void Serialize(CArchive& ar) override;
    // Says that there is nothing to save; no file is written or replaced.
    bool OnSaveDocument(const char* path) override;
};

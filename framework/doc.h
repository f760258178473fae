// Documents and the single-document template that creates the document,
// the frame and the view, and re-initialises the one document for New and
// Open.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/cmdtarget.h"

// Declares the document, with the hooks a program overrides, and the template that drives them.
// The single-document template owns the document; the document's pointers to its template and
// views are plain ones and own nothing. New, Open and Close pass through the template and the
// document's virtual methods, so an override changes a step without changing the order.
class CView;
class CDocument;
class CFrameWnd;
class CDocTemplate;

// What Serialize reads from: the file being opened. Documents are never
// written, so an archive only ever loads.
class CArchive {};

// Filled by CreateNewFrame and valid only while the frame is being loaded, so its address must not
// be kept.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

class CDocument : public CCmdTarget {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    virtual void SetPathName(const std::string& path, bool addToMRU = true);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // SaveModified asks through this, so an override can count changes the flag does not know of.
    virtual bool IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    virtual void Serialize(CArchive& ar) { (void)ar; }
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    // Save passes the stored path, empty for a new document, and Save As passes null. An override
    // returns false to stop a close.
    virtual bool OnSaveDocument(const char* path);
    virtual void OnCloseDocument();
    // Called on New, Open and Close, so an override must cope with a document that is already
    // empty.
    virtual void DeleteContents() {}
    virtual bool CanCloseFrame(CFrameWnd* frame);
    virtual bool SaveModified();

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_viewList; }
    void UpdateFrameCounts();

    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    // When false, OnCloseDocument destroys the frames but leaves the document with its template.
    bool m_bAutoDelete = true;

protected:
    friend class CDocTemplate;
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;
    // In the order added; OpenDocumentFile reuses the frame of the first.
    std::vector<CView*> m_viewList;
};

class CDocTemplate : public CCmdTarget {
public:
    // Each value is a position in the newline-separated document string, so reordering them would
    // make GetDocString return the wrong piece.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);

    // Reads the document string; called when the template is added.
    virtual void LoadTemplate();
    bool GetDocString(std::string& out, DocStringIndex index) const;

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* doc);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible = true);
    void SetDefaultTitle(CDocument* doc);

    // Returns null when saving is refused or creating or opening fails.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) = 0;
    virtual CDocument* GetOnlyDocument() const = 0;
    virtual void RemoveDocument(CDocument* doc) = 0;
    virtual void CloseAllDocuments(bool endSession);

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::string m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    // With no path: New. Otherwise the file is opened into the one document.
    CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
    CDocument* GetOnlyDocument() const override { return m_pOnlyDoc.get(); }
    void RemoveDocument(CDocument* doc) override;

private:
    // Null before the first open and again once RemoveDocument has released it.
    std::unique_ptr<CDocument> m_pOnlyDoc;
};

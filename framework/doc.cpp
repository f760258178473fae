// Documents and the single-document template.
#include "framework/doc.h"

#include <algorithm>

#include "framework/ansi_code_page.h"
#include "framework/app.h"
#include "framework/frame.h"
#include "framework/handles.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "framework/view.h"

// Carries the single document from creation to close. OpenDocumentFile makes or reuses the
// document and its frame, then fills the document through OnNewDocument or OnOpenDocument;
// OnCloseDocument destroys the frames and hands the document back to its template, which lets go
// of it. Documents and views point at each other, and AddView, RemoveView and the destructor keep
// both sides in step. Saving, opening and message boxes can let a close in, so live references are
// tested before a document or frame is used again.
const CRuntimeClass CDocument::kRuntimeClass = MakeRuntimeClass<CDocument, CObject>("CDocument");

namespace {

const CommandEntry<CDocument> kDocumentCommands[] = {
    Command<CDocument>(ID_FILE_CLOSE, &CDocument::OnFileClose),
    Command<CDocument>(ID_FILE_SAVE, &CDocument::OnFileSave),
    Command<CDocument>(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
};

// The system's words for the last error, without the trailing line break.
std::string LastErrorText(DWORD error)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address
    // through the buffer argument, hence the cast of a pointer to a pointer.
    handles::UniqueLocal text;
    ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<char*>(text.put()), 0, nullptr);
    std::string s = text ? static_cast<const char*>(text.get()) : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

CDocument::~CDocument()
{
    // Views still listed may outlive the document; without this they would keep a dangling
    // pointer.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
}

bool CDocument::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CDocument>(this, kDocumentCommands, id, ui);
}

void CDocument::SetTitle(const std::string& title)
{
    m_strTitle = title;
    UpdateFrameTitles();
}

void CDocument::SetPathName(const std::string& path, bool addToMRU)
{
    char full[kAnsiPathSize * 2] = "";
    char* filePart = nullptr;
    const DWORD n = ::GetFullPathNameA(path.c_str(), sizeof full, full, &filePart);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in both
    // cases the path is kept as it was given.
    m_strPathName = (n > 0 && n < sizeof full) ? full : path;
    SetTitle(m_strPathName.substr(holtscan::FileTitleStart(m_strPathName, CAnsiCodePage())));
    if (addToMRU)
        AfxGetApp()->AddToRecentFileList(m_strPathName.c_str());
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const char* path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // pass for a directory. It goes on to CreateFileA instead, whose error explains the failure.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        AfxMessageBox((BoxName(path) + "\n\n" + LoadResString(AFX_IDP_FILE_IS_DIRECTORY)).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Others may read the file meanwhile but not change it.
    const handles::UniqueFile file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Read before the strings are loaded and joined, since those calls may overwrite the
        // thread's last error.
        const DWORD error = ::GetLastError();
        AfxMessageBox(
            (LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC) + "\n\n" + BoxName(path) + "\n" + LastErrorText(error))
                .c_str(),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Emptied only once the file is open, so a path that cannot be opened leaves the present
    // contents alone.
    DeleteContents();
    LARGE_INTEGER size{};
    // An empty file skips Serialize and still opens, as an emptied document.
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        CArchive ar;
        Serialize(ar);
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const char* path)
{
    (void)path;
    // Archives only load: a document that has something to write says how.
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnFileSave()
{
    OnSaveDocument(m_strPathName.c_str());
}

void CDocument::OnFileSaveAs()
{
    OnSaveDocument(nullptr);
}

void CDocument::OnFileClose()
{
    // An override of SaveModified or OnSaveDocument may close the document itself; no member may
    // be touched after that.
    const CLiveRef self(this);
    if (SaveModified() && self)
        OnCloseDocument();
}

bool CDocument::SaveModified()
{
    // An unmodified document passes without a save. A false from OnSaveDocument stops the close or
    // the open that asked.
    return IsModified() ? OnSaveDocument(m_strPathName.c_str()) : true;
}

bool CDocument::CanCloseFrame(CFrameWnd* frame)
{
    (void)frame;
    return SaveModified();
}

void CDocument::OnCloseDocument()
{
    // The frames are gathered first because destroying one may change m_viewList during the walk.
    // Views sharing a frame add it once, so it is not destroyed twice.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList)
        if (CFrameWnd* f = view->GetParentFrame();
            f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    for (CFrameWnd* f : frames)
        f->DestroyWindow();
    DeleteContents();
    // Has to stay the last step, as the template gives up its ownership of this object here.
    if (m_bAutoDelete && m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);  // gives this up
}

void CDocument::AddView(CView* view)
{
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    std::erase(m_viewList, view);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateFrameTitles()
{
    for (CView* view : m_viewList)
        if (CFrameWnd* f = view->GetParentFrame())
            f->OnUpdateFrameTitle(true);
}

// --- templates ---------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

void CDocTemplate::LoadTemplate()
{
    m_strDocStrings = LoadResString(m_nIDResource);
}

// Picks one piece of the newline-separated string. In "Scan\nDoc\nNew", docName is 1: the first
// break is at 4, so the piece runs from 5 to the break at 8 and gives "Doc". Index 3 runs out of
// breaks and returns false with out empty. A piece that is present but empty returns true.
bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    out.clear();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_strDocStrings.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    const size_t end = m_strDocStrings.find('\n', start);
    out = m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // The downcast is unchecked, so the class given to the constructor must derive from CDocument.
    // The template pointer set below is the document's way back to RemoveDocument.
    CObject* obj = m_pDocClass->CreateObject();
    auto* doc = static_cast<CDocument*>(obj);
    if (doc)
        doc->m_pDocTemplate = this;
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc)
{
    // Lives on this stack frame and serves only during LoadFrame, to tell the frame which view
    // class and document it is for.
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = doc;
    // Given up here (AfxDeleteLater) if its window cannot be made; see CWnd::GiveToWindow.
    std::unique_ptr<CFrameWnd> frame(static_cast<CFrameWnd*>(m_pFrameClass->CreateObject()));
    if (!frame || !frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        AfxDeleteLater(frame.release());
        return nullptr;
    }
    return CWnd::GiveToWindow(std::move(frame));
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    std::string title;
    // Both tests are needed, because an empty name in the string is still found.
    if (!GetDocString(title, docName) || title.empty())
        title = LoadResString(AFX_IDS_UNTITLED);
    if (title.empty())
        title = "Untitled";
    doc->SetTitle(title);
}

void CDocTemplate::CloseAllDocuments(bool endSession)
{
    (void)endSession;
    // Closes without asking SaveModified, so unsaved changes have to be settled before this call.
    if (CDocument* doc = GetOnlyDocument())
        doc->OnCloseDocument();
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::RemoveDocument(CDocument* doc)
{
    // Any document but the held one is ignored. The release empties the slot at once, so the next
    // OpenDocumentFile creates a new document.
    if (m_pOnlyDoc.get() == doc)
        AfxDeleteLater(m_pOnlyDoc.release());
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CDocument* doc = m_pOnlyDoc.get();
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // The save may be refused, or may end with the document closed; either way the old pointer
        // is not used further.
        const CLiveRef docAlive(doc);
        if (!doc->SaveModified() || !docAlive)
            return nullptr;
        if (!doc->Views().empty())
            frame = doc->Views().front()->GetParentFrame();
    } else {
        // Held by the template before the frame exists, so GetOnlyDocument already answers while
        // the windows are being made.
        m_pOnlyDoc.reset(CreateNewDocument());
        doc = m_pOnlyDoc.get();
        if (!doc) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        created = true;
    }

    CWinApp* app = AfxGetApp();
    if (!frame) {
        frame = CreateNewFrame(doc);
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
            if (created)
                AfxDeleteLater(m_pOnlyDoc.release());
            return nullptr;
        }
    }

    // Opening reports its failures in a box, and a close that comes
    // meanwhile takes the frame and the document.
    const CLiveRef frameAlive(frame);
    const CLiveRef docAlive(doc);
    // Acts only when this call also created the document, and finds the frame through its live
    // reference because a close may have destroyed it.
    const auto dropNewFrame = [&] {
        if (CFrameWnd* f = frameAlive.Get(); f && created)
            f->DestroyWindow();
    };
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument() || !frameAlive || !docAlive) {
            dropNewFrame();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path) || !frameAlive || !docAlive) {
            // A new frame goes again; an existing document stays as it was.
            dropNewFrame();
            if (created)
                AfxDeleteLater(m_pOnlyDoc.release());
            return nullptr;
        }
        // Set after a successful load, so a failed open changes neither the path and title nor the
        // recent files.
        doc->SetPathName(path);
    }

    // The first frame becomes the main window before it is initialised and shown; later calls
    // leave that choice alone.
    if (!app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

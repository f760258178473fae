// Printing: the state of one print job and the printer chosen in Print
// Setup, which later jobs without a dialog use.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "framework/handles.h"

// The printer chosen in Print Setup: the DEVMODE and DEVNAMES blocks that
// the printer dialogs take and hand back. Empty until a printer is chosen.
class CPrinterSettings {
public:
    bool IsEmpty() const { return !m_devNames; }
    void Reset();

    // Lends the blocks to a dialog, which may free or replace them; TakeFrom
    // gets them back after the call, whatever its result.
    void GiveTo(PRINTDLGA& pd);
    // Takes over the blocks pd holds (freeing those held here) and clears
    // them in pd, so that nothing else frees them.
    void TakeFrom(PRINTDLGA& pd);
    // Copies of the blocks into pd, for a dialog whose result may be thrown
    // away; take them back with TakeFrom into another object.
    void CopyTo(PRINTDLGA& pd) const;

    // A device context for this printer with its settings; empty when no
    // printer is chosen or the printer cannot be reached.
    handles::UniqueDc CreatePrinterDC() const;

private:
    handles::UniqueGlobal m_devMode;
    handles::UniqueGlobal m_devNames;
};

// The state of one print job, as the view's printing steps see it.
struct CPrintInfo {
    handles::UniqueDc m_printerDc;  // the job's printer
    bool m_bDirect = false;         // no dialog: the default or the chosen printer
    bool m_bPreview = false;
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    RECT m_rectDraw{};
    std::string m_printerName;  // from the command line's print-to form
    std::string m_driverName;
    std::string m_portName;
};

// CListViewExt: a report-style list view that sizes each column to its
// widest text and remembers column widths and order in the profile.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "framework/handles.h"
#include "framework/platform.h"
#include "framework/view.h"
#include "listext/column_layout.h"

class CListViewExt : public CListView, public holtscan::ColumnLayout {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // WM_DESTROY: the layout is saved while the columns are still there.
    void OnDestroy() override;
    // WM_SETFONT, WM_SETTINGCHANGE, WM_THEMECHANGED.
    void OnFontMayChange();
    void OnEndSession(bool ending);

    int ListInsertColumn(int index, int format, const std::string& title) override;
    void ListDeleteColumn(int index) override;
    int ListStringWidth(const std::string& text) override;
    int ListGetColumnWidth(int index) override;
    void ListSetColumnWidth(int index, int width) override;
    bool ListGetColumnOrder(std::vector<int>& order) override;
    void ListSetColumnOrder(const std::vector<int>& order) override;
    int ListItemCount() override;
    int ListInsertItem(int index, std::uintptr_t itemData, const std::string& text) override;
    void ListSetItemText(int row, int column, const std::string& text) override;
    void ListDeleteAllItems() override;
    std::uint32_t ListGetExtendedStyle() override;
    void ListSetExtendedStyle(std::uint32_t style) override;
    bool ListLockUpdate() override;
    void ListUnlockUpdate() override;
    int ProfileGetInt(const std::string& section, const std::string& name, int def) override;
    void ProfileWriteInt(const std::string& section, const std::string& name, int value) override;
    void BaseInitialUpdate() override;

    // How texts are measured: by the list itself (LVM_GETSTRINGWIDTHA), or
    // on a DC of our own where forks::MeasureTextsOnOwnDc() says so.
    enum class TextMeasure { List, MemoryDc };
    TextMeasure m_textMeasure = forks::MeasureTextsOnOwnDc() ? TextMeasure::MemoryDc : TextMeasure::List;

private:
    // The width in the list's font, or none when the list has no font.
    std::optional<int> MeasureOnMemoryDc(const std::string& text);

    // Under Wine texts are measured on a memory DC holding the list's font.
    // The font is asked for again only once the list may have another, and
    // the widths of the first few short texts (the state cells' among them)
    // are kept for as long as the font stays.
    // The guard is declared after the DC, so the DC gets its own font back
    // before it is deleted.
    handles::UniqueDc m_measureDC;
    std::optional<handles::SelectObjectGuard> m_measureFontSelected;
    HFONT m_measureFont = nullptr;
    bool m_measureFontKnown = false;
    std::unordered_map<std::string, int> m_knownWidths;
    void ForgetMeasures();
    void ReleaseMeasureDC();
};

// The functions bound at their first call: a DLL is loaded only for a function it has.
#include "framework/delayed_imports.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A system DLL that nothing in this test loads, so what stays loaded is the binding's.
constexpr char kDll[] = "version.dll";

TEST(DelayedImports, ADllIsKeptLoadedOnlyForAFunctionItHas)
{
    ASSERT_EQ(::GetModuleHandleA(kDll), nullptr) << kDll << " is loaded already: the test would show nothing";

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "first call" : "second call");
        EXPECT_EQ(LoadSystemFunction(kDll, "NoSuchFunction"), nullptr);
        EXPECT_EQ(::GetModuleHandleA(kDll), nullptr) << "a missing function left its DLL loaded";
    }
    EXPECT_EQ(LoadSystemFunction("no-such-library.dll", "GetFileVersionInfoSizeA"), nullptr);

    const FARPROC found = LoadSystemFunction(kDll, "GetFileVersionInfoSizeA");
    ASSERT_NE(found, nullptr);
    HMODULE loaded = ::GetModuleHandleA(kDll);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(found, ::GetProcAddress(loaded, "GetFileVersionInfoSizeA"));
}

}  // namespace

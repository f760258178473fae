// Run-time class information and dynamic creation, so the document template
// can create the document, the frame and the view from their classes.
#pragma once

#include <cstddef>

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();  // null: not creatable by class

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const
    {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base)
                return true;
        return false;
    }
};

class CObject {
public:
    virtual ~CObject() = default;
    static const CRuntimeClass kRuntimeClass;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &kRuntimeClass; }
    bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
#ifdef HOLTSCAN_CHECK_WINDOWS
    // The checked build of the tests never gives a deleted object's memory
    // back: it fills the block with a pattern and points its vtable at
    // traps, so any later virtual call on it, a second delete included,
    // stops the program at once instead of passing by luck.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
#endif
};

inline const CRuntimeClass CObject::kRuntimeClass{"CObject", nullptr, nullptr};

template <class T>
CObject* CreateObjectOf()
{
    return new T;
}

template <class T>
const CRuntimeClass* RuntimeClassOf()
{
    return &T::kRuntimeClass;
}

// Class information for T with base B; Creatable adds creation by class.
template <class T, class B>
constexpr CRuntimeClass MakeRuntimeClass(const char* name)
{
    return CRuntimeClass{name, &B::kRuntimeClass, nullptr};
}
template <class T, class B>
constexpr CRuntimeClass MakeCreatableClass(const char* name)
{
    return CRuntimeClass{name, &B::kRuntimeClass, &CreateObjectOf<T>};
}

#ifdef HOLTSCAN_CHECK_WINDOWS
// What the checked build says when it finds a deleted object in use; the
// program ends there.
[[noreturn]] void ReportDeadObject(const char* what, const void* object) noexcept;
// What a deleted object's memory holds after its vtable pointer.
inline constexpr unsigned kDeadObjectFill = 0xDEADDEADu;
#endif

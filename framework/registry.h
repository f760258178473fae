// Registry access for the profile: owned key handles and typed values under
// HKEY_CURRENT_USER. A value of the wrong type or size reads as absent.
#pragma once

#include <windows.h>

#include <string>

namespace registry {

class Key {
public:
    Key() = default;
    explicit Key(HKEY key) : m_key(key) {}
    ~Key() { reset(); }
    Key(Key&& other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }
    Key& operator=(Key&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_key = other.m_key;
            other.m_key = nullptr;
        }
        return *this;
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }
    void reset()
    {
        if (m_key)
            ::RegCloseKey(m_key);
        m_key = nullptr;
    }

private:
    HKEY m_key = nullptr;
};

Key Open(HKEY root, const std::string& path, REGSAM access = KEY_READ);
Key Create(HKEY root, const std::string& path);

bool ReadDword(const std::string& path, const std::string& name, DWORD& value);
bool WriteDword(const std::string& path, const std::string& name, DWORD value);
bool ReadString(const std::string& path, const std::string& name, std::string& value);
bool WriteString(const std::string& path, const std::string& name, const std::string& value);

// Deletes path and everything below it; true when it is gone.
bool DeleteTree(HKEY root, const std::string& path);
bool HasSubkeys(HKEY root, const std::string& path);

}  // namespace registry

// Memory inside another process, for the control messages that pass pointers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace e2e {

// A block allocated in the process that owns a window; freed with the object.
class RemoteMemory {
public:
    RemoteMemory(HWND windowOfProcess, size_t size);
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    ~RemoteMemory();

    bool Valid() const { return m_address != nullptr; }
    // The address in the other process, to pass in a message or a structure there.
    void* Address(size_t offset = 0) const { return static_cast<char*>(m_address) + offset; }
    LPARAM AsLParam(size_t offset = 0) const { return reinterpret_cast<LPARAM>(Address(offset)); }

    bool WriteBytes(const void* data, size_t size, size_t offset = 0);
    bool ReadBytes(void* data, size_t size, size_t offset = 0) const;
    template <class T>
    bool WriteValue(const T& value, size_t offset = 0)
    {
        return WriteBytes(&value, sizeof value, offset);
    }
    template <class T>
    T ReadValue(size_t offset = 0) const
    {
        T value{};
        ReadBytes(&value, sizeof value, offset);
        return value;
    }
    // A NUL-terminated text at the offset, at most `capacity` bytes long.
    std::string ReadString(size_t offset, size_t capacity) const;

private:
    HANDLE m_process{nullptr};
    void* m_address{nullptr};
    size_t m_size{0};
};

}  // namespace e2e

// VirtualAllocEx and friends behind one small owner.
#include "support/remote.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2e {

// Owns a block of memory inside the process that a window belongs to, so that the tests can
// exchange data with it. If the process cannot be opened or the block not allocated, the test
// fails, the address stays null, and reads and writes return false. ReadString builds on
// ReadBytes.
RemoteMemory::RemoteMemory(HWND windowOfProcess, size_t size) : m_size(size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(windowOfProcess, &processId);
    m_process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                    FALSE, processId);
    if (m_process) {
        m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    if (!m_address) {
        ADD_FAILURE() << "no memory in process " << processId << ": error " << GetLastError();
    }
}

RemoteMemory::~RemoteMemory()
{
    // The block goes first, as freeing it needs the process handle. MEM_RELEASE demands a size of
    // 0 and frees it whole.
    if (m_address) {
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    if (m_process) {
        CloseHandle(m_process);
    }
}

bool RemoteMemory::WriteBytes(const void* data, size_t size, size_t offset)
{
    SIZE_T done = 0;
    // In a 16-byte block, 8 bytes fit at offset 8 but not at 9. A partial write counts as failure.
    return m_address && offset + size <= m_size &&
           WriteProcessMemory(m_process, Address(offset), data, size, &done) && done == size;
}

bool RemoteMemory::ReadBytes(void* data, size_t size, size_t offset) const
{
    SIZE_T done = 0;
    return m_address && offset + size <= m_size &&
           ReadProcessMemory(m_process, Address(offset), data, size, &done) && done == size;
}

std::string RemoteMemory::ReadString(size_t offset, size_t capacity) const
{
    // The extra zero byte ends the text even when all the bytes read are filled.
    std::vector<char> buffer(capacity + 1, '\0');
    if (!ReadBytes(buffer.data(), capacity, offset)) {
        return {};
    }
    return std::string(buffer.data());
}

}  // namespace e2e

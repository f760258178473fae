// Frees one block twice and ends as if nothing happened: the test wrapper
// must tell the run failed from Wine's heap check alone.
#include <windows.h>

#include <cstdio>

int main()
{
    HANDLE heap = ::GetProcessHeap();
    void* block = ::HeapAlloc(heap, 0, 32);
    ::HeapFree(heap, 0, block);
    // Read through a copy, so that the compiler keeps both calls.
    void* volatile again = block;
    ::HeapFree(heap, 0, again);
    std::puts("heap_fault: freed one block twice");
    return 0;
}

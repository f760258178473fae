// Registry access for the profile: owned key handles and typed values under
// HKEY_CURRENT_USER. A value of the wrong type or size reads as absent.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/handles.h"

namespace registry {

// An open key, closed with the object.
using Key = handles::UniqueKey;

Key Open(HKEY root, const std::string& path, REGSAM access = KEY_READ);
Key Create(HKEY root, const std::string& path);

bool ReadDword(const std::string& path, const std::string& name, DWORD& value);
bool WriteDword(const std::string& path, const std::string& name, DWORD value);
bool ReadString(const std::string& path, const std::string& name, std::string& value);
bool WriteString(const std::string& path, const std::string& name, const std::string& value);

// Deletes path and everything below it; true when it is gone. Otherwise
// stayed, when given, gets the path below root of each key that stayed.
bool DeleteTree(HKEY root, const std::string& path, std::vector<std::string>* stayed = nullptr);

enum class EmptyKeyDeletion {
    Deleted,    // gone, or was not there
    KeptInUse,  // left alone: it holds values or other keys
    Stayed,     // could not be deleted, or not looked into
};
// Deletes the key only while it holds no value and no subkey.
EmptyKeyDeletion DeleteKeyIfEmpty(HKEY root, const std::string& path);

}  // namespace registry

#pragma once

#include <string>

// The name inside the folder, with exactly the one separator it needs.
inline std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Rule files from memory for the compiler's tests: a loader that gives the
// files of a map by their paths, and keeps the paths asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rulec/ruledata.h"

// A file missing from the map cannot be opened: "No such file or directory".
inline rulec::FileLoader memory_loader(const std::map<std::string, std::string>& files,
                                       std::vector<std::string>* asked = nullptr) {
    return [&files, asked](const std::string& path, std::string* contents, rulec::LoadError* error) {
        if (asked) asked->push_back(path);
        *error = rulec::LoadError();
        auto it = files.find(path);
        if (it == files.end()) {
            error->reason = "No such file or directory";
            return false;
        }
        *contents = it->second;
        return true;
    };
}

// Rule files from memory for the compiler's tests: a loader that gives the
// files of a map by their paths, and keeps the paths asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rulec/ruledata.h"

// A file missing from the map cannot be opened: "No such file or directory";
// one larger than the bytes it may take is too large. Files are not
// identified: two paths are two files.
inline rulec::FileLoader memory_loader(const std::map<std::string, std::string>& files,
                                       std::vector<std::string>* asked = nullptr) {
    return [&files, asked](const std::string& path, uint64_t max_bytes, std::string* contents,
                           rulec::FileReport* report) {
        if (asked) asked->push_back(path);
        *report = rulec::FileReport();
        auto it = files.find(path);
        if (it == files.end()) {
            report->reason = "No such file or directory";
            return false;
        }
        report->opened = true;
        if (it->second.size() > max_bytes) {
            report->too_large = true;
            return false;
        }
        *contents = it->second;
        return true;
    };
}

// Name lookup of the label codes, for the rule compiler and the tests.
#include "labels.h"

#include <cstring>

namespace {
struct LabelName {
    const char* name;
    int code;
};
constexpr LabelName kLabels[] = {
#define LABEL(name, code) {#name, code},
#include "labels.def"
#undef LABEL
};
}  // namespace

bool label_by_name(const char* name, int* code) {
    for (const LabelName& l : kLabels) {
        if (std::strcmp(l.name, name) == 0) {
            *code = l.code;
            return true;
        }
    }
    return false;
}

const char* label_name(int code) {
    for (const LabelName& l : kLabels)
        if (l.code == code) return l.name;
    return nullptr;
}

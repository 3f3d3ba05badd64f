// Label codes: the one numbering of every attribute value of an analysis
// (categories, types, subtypes, genders, numbers, persons, cases, tenses,
// modes). 399 marks an attribute that does not apply.
#pragma once

enum tarsel_label : int {
#define LABEL(name, code) name = code,
#include "labels.def"
#undef LABEL
};

// Looks a constant up by name; returns false when there is none.
bool label_by_name(const char* name, int* code);
// The name of a code, or null. A code with two names (none today) gives the first.
const char* label_name(int code);

// The main loop: every token of the token stream goes to the printer, or to
// the disambiguator when a matrix was read, until the input ends.
#pragma once

void tag_tokens();

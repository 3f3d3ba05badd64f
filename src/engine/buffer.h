// The sizes of the scanner's input buffer: one definition that the runtime,
// the rule compiler's limits and the fuzz targets all derive from.
#pragma once

#include <cstdint>

constexpr int YYLMAX = 8192;            // the text of one match, kept text included, is shorter than this
constexpr int YY_BUF_SIZE = 16384;      // the read part of the input buffer; it never grows
constexpr int YY_READ_BUF_SIZE = 8192;  // one read asks for fewer bytes than this

namespace tarsel {

// A read leaves two bytes of the read part to spare (flex kept two bytes
// past its buffer size): YY_BUF_SIZE - 2 bytes are the most a walk may
// have buffered ahead of a match's start.
constexpr int kWalkRoom = YY_BUF_SIZE - 2;

// The longest text a trailing context of a rule may match: a walk looks
// ahead of a match's start by the longest text a match may hold
// (YYLMAX - 1 bytes) and this much more, and that fits the walk's room.
constexpr uint32_t kMaxTrail = kWalkRoom - (YYLMAX - 1);

// The whole buffer: the read part, then room for text put back in front of
// the input (YYLMAX bytes and the two to spare). Every position in the
// buffer, and so every length of a walk, is below it.
constexpr int kBufferCapacity = YY_BUF_SIZE + YYLMAX + 2;

}  // namespace tarsel

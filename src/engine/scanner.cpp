// The scanner runtime. At each position the rules of the active condition
// that match are candidates, longest match first (trailing context counted),
// then in rule-file order; REJECT moves to the next candidate. yymore keeps
// the text for the next match, yyless(0) gives the whole text back, unput
// pushes bytes in front of the input. The input buffer reads 16,383 bytes at
// most and never grows; the text of one match may not reach 8,192 bytes.
#include "engine/scanner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <algorithm>
#include <vector>

#include "engine/actions.h"

FILE* yyin = nullptr;
FILE* yyout = nullptr;
char yytext[YYLMAX];
int yyleng = 0;

vek_lex_object* token = nullptr;
vek_lex_object* token_clit1 = nullptr;
vek_lex_object* token_clit2 = nullptr;
vek_lex_object* token_clit3 = nullptr;

const tarsel::ScannerTables* yy_tables = nullptr;

namespace {

constexpr int kInitial = 0;
constexpr int kFinishWord = 1;
constexpr int kDiscardAnalysis = 2;

// The input buffer: bytes [0, n_chars) are read; the current token's text
// starts at text_begin (the kept text included) and matching goes on at cur.
// Reading fills at most YY_BUF_SIZE - 1 bytes (16,383); the room behind them
// is for text put back in front of the input. A put-back moves the buffered
// bytes to the end of the buffer when it runs out of room in front of them,
// so it finds at least kBufferCapacity - YY_BUF_SIZE bytes, however full the
// buffer is: YYLMAX, and the 2 bytes to spare that the buffer always had
// (flex keeps two bytes past its buffer size). Every position in the buffer,
// and so every length of a walk, is below kBufferCapacity.
using tarsel::kBufferCapacity;
char* buf = nullptr;
int n_chars = 0;
int text_begin = 0;
int cur = 0;
bool more = false;          // the next match keeps the text
bool started = false;
int start_condition = kInitial;
int next_pos = 0;           // where matching goes on after the running action

// The reader under the buffer. It drops a carriage return directly before a
// line feed, and ends the input with a line feed when the last byte given was
// none, so that the last word always has its delimiter. It gives the scanner
// the bytes it has read only up to the last blank, tab or line end among
// them: the bytes after it (a word whose end has not come yet) wait in the
// hold until a later read shows where they end, or the input ends. So a read
// that fails is the end of the input after the last blank, tab or line end
// read: the scanner has seen none of the word that the failure may have cut,
// which is dropped, and everything before it is scanned as a file holding
// just those bytes would be. A run of kHoldRun bytes with none of the three
// goes as it is, so the hold never holds more than kHoldCapacity bytes. A
// terminal is read a byte at a time and each byte goes as it comes: a token
// is due as soon as a delimiter ends it (a line handed over without its line
// end, a carriage return in raw mode), so on a terminal a word that a failed
// read cuts is scanned as it stands.
constexpr int kHoldRun = YYLMAX;
constexpr int kHoldCapacity = kHoldRun + YY_READ_BUF_SIZE;

struct Reader {
    bool interactive = false;
    bool ended = false;      // no more reads: the stream ended, or a read failed
    bool done = false;       // ended, and every byte given, the final line feed too
    bool pending_cr = false;
    bool any = false;        // a byte was given since the last restart
    char last = 0;           // the last byte given
    // The hold: hold[begin, end) is read and not given yet; sep_end is one
    // past the last blank, tab or line end in it (begin or less: none). Each
    // lies within the hold, however long the input.
    int begin = 0;
    int end = 0;
    int sep_end = 0;
    char hold[kHoldCapacity];
} rd;

// What a walk of the automaton found: the states it passed, one per byte
// from where the match starts, and whether it stopped at its reach rather
// than where no byte led on.
struct Walk {
    const uint32_t* stack;  // stack[k]: the state after k bytes
    int match_start;        // cur, after any move of the buffer
    int walked;             // the bytes walked
    bool cut;               // the walk stopped at its reach
};

// stack[k] is the state after k bytes of a walk within the buffer.
std::vector<uint32_t> state_stack;

// Bumped whenever the buffered bytes move or change.
unsigned long buffer_epoch = 0;

// Every pass over a word walks INITIAL from the word's first byte over the
// same bytes: that walk is kept, with its own stack, and replayed until the
// buffer changes (a refill moves its bytes, an unput rewrites them).
struct KeptWalk {
    std::vector<uint32_t> stack;
    Walk walk{nullptr, -1, 0, false};  // walk.match_start: where it started
    unsigned long epoch = 0;           // buffer_epoch when it was walked
} kept_initial;

// How far past the start of its text a walk reads: the longest text a match
// may have and the longest trailing context. While a walk has fewer bytes
// buffered than its reach, a read finds room for at least two more bytes.
int walk_reach(const tarsel::ScannerTables& t) { return YYLMAX - 1 + static_cast<int>(t.max_trail); }
static_assert(YYLMAX - 1 + static_cast<int>(tarsel::kMaxTrail) == tarsel::kWalkRoom,
              "the read part of the buffer holds the longest walk, and two bytes to spare");

void reset_reader() {
    rd.interactive = yyin != nullptr && isatty(fileno(yyin));
    rd.ended = rd.done = rd.pending_cr = rd.any = false;
    rd.last = 0;
    rd.begin = rd.end = rd.sep_end = 0;
}

// The messages of the fatal errors that ended the input, a line each in the
// order they came (empty: none); and whether the scanner has reached that
// end, after which every call of yylex returns 0 at once. A read that fails
// ends the reading, and the scanner goes on over the bytes read before it,
// where one error of its own may end it: so there are two at most.
std::string end_errors;
bool ended_by_error = false;

void note_end_error(const char* msg) {
    if (!end_errors.empty()) end_errors += '\n';
    end_errors += msg;
}

// Thrown by yy_fatal_error to the yylex that runs.
struct InputEnded {};

// Reads up to max raw bytes from yyin into dst (one on a terminal). A read
// that a signal interrupts leaves the stream's error flag set, which would
// make the end of the input look like a failure: the flag goes, and the
// bytes read before the signal are given, or the read is tried again. Any
// other failure sets *failed; the bytes that came back with it are given.
int read_raw(char* dst, int max, bool* failed) {
    for (;;) {
        errno = 0;
        const size_t n = std::fread(dst, 1, static_cast<size_t>(max), yyin);
        if (!std::ferror(yyin)) return static_cast<int>(n);
        const bool interrupted = errno == EINTR;
        std::clearerr(yyin);
        if (!interrupted) *failed = true;
        if (n > 0 || !interrupted) return static_cast<int>(n);
    }
}

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void hold_byte(char c) {
    rd.hold[rd.end++] = c;
    if (is_separator(c)) rd.sep_end = rd.end;
}

// Reads more input into the hold. At the end of the stream the hold goes
// whole (a carriage return that waited for a line feed among it); at a
// failure only up to its last separator. The hold is read into only once it
// has given every byte up to its last separator (ready_bytes), so what it
// holds, moved to its front, has none.
void fill_hold() {
    if (rd.begin > 0) {
        std::memmove(rd.hold, rd.hold + rd.begin, static_cast<size_t>(rd.end - rd.begin));
        rd.end -= rd.begin;
        rd.begin = 0;
    }
    rd.sep_end = 0;
    char raw[YY_READ_BUF_SIZE];
    // Room for every byte read and a carriage return that waited.
    const int want = rd.interactive ? 1 : std::min(YY_READ_BUF_SIZE - 1, kHoldCapacity - rd.end - 1);
    bool failed = false;
    const int n = read_raw(raw, want, &failed);
    for (int i = 0; i < n; ++i) {
        const char c = raw[i];
        if (rd.pending_cr) {
            rd.pending_cr = false;
            if (c != '\n') hold_byte('\r');
        }
        if (c == '\r') rd.pending_cr = true;
        else hold_byte(c);
    }
    if (failed) {
        note_end_error("input in flex scanner failed");
        rd.end = std::max(rd.begin, rd.sep_end);
        rd.pending_cr = false;
        rd.ended = true;
    } else if (n == 0) {
        if (rd.pending_cr) hold_byte('\r');
        rd.pending_cr = false;
        rd.ended = true;
    }
}

// How many bytes at the front of the hold may go to the scanner now: up to
// its last separator; all of them on a terminal, once the input has ended,
// or when they are a run of kHoldRun bytes without one.
int ready_bytes() {
    if (rd.sep_end > rd.begin) return rd.sep_end - rd.begin;
    if (rd.interactive || rd.ended || rd.end - rd.begin >= kHoldRun) return rd.end - rd.begin;
    return 0;
}

// Fills dst with up to max (>= 2) filtered bytes; 0 at the end of the input.
// Bytes go max - 1 at a time at most: the buffer fills as far as it would
// with reads of max - 1 bytes. Called once for thousands of bytes walked, it
// stays out of the walk's loop, whose registers it would share.
[[gnu::noinline]] int read_input(char* dst, int max) {
    for (;;) {
        if (int n = std::min(ready_bytes(), max - 1); n > 0) {
            std::memcpy(dst, rd.hold + rd.begin, static_cast<size_t>(n));
            rd.begin += n;
            rd.any = true;
            rd.last = dst[n - 1];
            return n;
        }
        if (rd.done) return 0;
        if (rd.ended) {
            rd.done = true;
            if (!rd.any || rd.last == '\n') return 0;
            dst[0] = rd.last = '\n';
            return 1;
        }
        fill_hold();
    }
}

// Makes room and reads more input behind the buffered bytes; false at the end
// of the input. The text of the current token moves to the front.
bool fill_buffer(int* walk_pos) {
    if (rd.done) return false;
    int keep = n_chars - text_begin;
    if (text_begin > 0) {
        ++buffer_epoch;
        std::memmove(buf, buf + text_begin, static_cast<size_t>(keep));
        cur -= text_begin;
        *walk_pos -= text_begin;
        n_chars = keep;
        text_begin = 0;
    }
    int room = YY_BUF_SIZE - keep - 1;
    if (room <= 1) yy_fatal_error("input buffer overflow, can't enlarge buffer because scanner uses REJECT");
    if (room > YY_READ_BUF_SIZE) room = YY_READ_BUF_SIZE;
    int n = read_input(buf + n_chars, room);
    n_chars += n;
    return n > 0;
}

void unput_byte(char c) {
    ++buffer_epoch;
    if (next_pos < 2) {
        // Move the buffered bytes to the end of the buffer to make room: the
        // space behind what is read holds the pushed-back text.
        int shift = kBufferCapacity - n_chars;
        if (shift > 0) {
            std::memmove(buf + shift, buf, static_cast<size_t>(n_chars));
            next_pos += shift;
            cur += shift;
            text_begin += shift;
            n_chars += shift;
        }
        if (next_pos < 2) yy_fatal_error("flex scanner push-back overflow");
    }
    buf[--next_pos] = c;
}

// yytext = the text from text_begin to end.
void set_text(int end) {
    int len = end - text_begin;
    if (len >= YYLMAX) yy_fatal_error("token too large, exceeds YYLMAX");
    std::memcpy(yytext, buf + text_begin, static_cast<size_t>(len));
    yytext[len] = '\0';
    yyleng = len;
}

std::string_view text() { return std::string_view(yytext, static_cast<size_t>(yyleng)); }

vek_lex_object* record(int rec) {
    switch (rec) {
        case tarsel::REC_CLIT1: return token_clit1;
        case tarsel::REC_CLIT2: return token_clit2;
        case tarsel::REC_CLIT3: return token_clit3;
        default: return token;
    }
}

enum class Outcome { Reject, GoOn, Return };

// Tells the observer of a traced build what became of a candidate.
void trace_candidate(uint32_t rule, int len, tarsel::CandidateFate fate) {
    if constexpr (tarsel::kScanTrace)
        if (yy_trace) yy_trace->candidate(rule, len, fate);
}

void yymore_() { more = true; }
void yyless0() {
    next_pos = text_begin;
    more = false;
}

Outcome run_action(uint32_t rule) {
    const tarsel::ScannerTables& t = *yy_tables;
    const tarsel::RuleEntry& e = t.rules[rule];
    const tarsel::Op* op = t.ops + e.op_begin;
    const tarsel::Op* end = op + e.op_count;
    bool flag = false;
    for (; op != end; ++op) {
        std::string_view str(t.strings + op->str, static_cast<size_t>(op->value));
        switch (op->code) {
            case tarsel::OP_GATE:
                break;  // asked before the action runs (see yylex)
            case tarsel::OP_NEW: new_column_token(record(op->rec), LABEL_NON_APPLICABLE, "NA"); break;
            case tarsel::OP_LEMMA_MATCH: set_lemma_token(record(op->rec), text(), str); break;
            case tarsel::OP_LEMMA_NOACC: {
                std::string stem(text());
                eliminar_acento(stem);
                set_lemma_token(record(op->rec), concat(stem, str));
                break;
            }
            case tarsel::OP_LEMMA_LITERAL: set_lemma_token(record(op->rec), str); break;
            case tarsel::OP_LEMMA_COLLAPSE: set_lemma_token(record(op->rec), remove_extra_blanks(text())); break;
            case tarsel::OP_LEMMA_TEXT: set_lemma_token(record(op->rec), text()); break;
            case tarsel::OP_SET: set_int_token(record(op->rec), op->attr, op->value); break;
            case tarsel::OP_TEST: flag = get_int_token(token, op->attr) == op->value; break;
            case tarsel::OP_TEST_OR:
                if (!flag) flag = get_int_token(token, op->attr) == op->value;
                break;
            case tarsel::OP_SET_IF_TRUE:
                if (flag) set_int_token(record(op->rec), op->attr, op->value);
                break;
            case tarsel::OP_SET_IF_FALSE:
                if (!flag) set_int_token(record(op->rec), op->attr, op->value);
                break;
            case tarsel::OP_ABANDON_IF_FALSE:
                if (!flag) {
                    yymore_();
                    start_condition = kDiscardAnalysis;
                    return Outcome::GoOn;
                }
                break;
            case tarsel::OP_COUNTER_WORDS:
                set_counter_token(token, static_cast<int>(word_counter));
                word_counter = 0;
                break;
            case tarsel::OP_AUX: aux_word = std::string(text()); break;
            case tarsel::OP_WORD: copy_word(); break;
            case tarsel::OP_COPY_COLUMN: copy_column_token(token); break;
            case tarsel::OP_WORD_MATCH: set_word_token(record(op->rec), text()); break;
            case tarsel::OP_WORD_LITERAL: set_word_token(record(op->rec), str); break;
            case tarsel::OP_WORD_LAST: {
                size_t n = std::min<size_t>(static_cast<size_t>(op->value), text().size());
                set_word_token(record(op->rec), text().substr(text().size() - n));
                break;
            }
            case tarsel::OP_CLITIC: {
                vek_lex_object* r = record(op->rec);
                keep_replaced_pronoun(op->value, r);
                rm_column_token(r);
                new_column_token(r, LABEL_NON_APPLICABLE, "NA");
                set_counter_token(token, op->value);
                word_counter = 0;
                break;
            }
            case tarsel::OP_INIT_ENCLITIC: initialize_enclitic(); break;
            case tarsel::OP_UNPUT:
                for (size_t i = str.size(); i-- > 0;) unput_byte(str[i]);
                break;
            case tarsel::OP_BEGIN_SCAN: begin_scan(); break;
            case tarsel::OP_BACK:
                forget_replaced_pronouns();
                yyless0();
                start_condition = kInitial;
                return Outcome::GoOn;
            case tarsel::OP_ON:
                yymore_();
                start_condition = op->value;
                return Outcome::GoOn;
            case tarsel::OP_ABANDON:
                yymore_();
                start_condition = kDiscardAnalysis;
                return Outcome::GoOn;
            case tarsel::OP_RETURN:
                start_condition = kInitial;
                return Outcome::Return;
            case tarsel::OP_CONTINUE:
                start_condition = kInitial;
                return Outcome::GoOn;
            case tarsel::OP_FINISH_WORD:
                if (IS_EMPTY_INT_LIST(token->category)) {
                    new_column_token(token, LABEL_NON_APPLICABLE, "NA");
                    set_word_token(token, text());
                    set_category_token(token, CATEGORY_UNKNOWN);
                }
                start_condition = kInitial;
                return Outcome::Return;
            case tarsel::OP_DISCARD:
                rm_column_token(token);
                aux_word.reset();
                yyless0();
                start_condition = kInitial;
                return Outcome::GoOn;
            case tarsel::OP_CATCH_ALL:
                yymore_();
                start_condition = kFinishWord;
                return Outcome::GoOn;
            default:
                yy_fatal_error("fatal flex scanner internal error--no action found");
        }
    }
    yy_fatal_error("fatal flex scanner internal error--no action found");
}

// Walks the automaton of the active condition from cur as far as it goes,
// reading more input when the buffered bytes run out. No text may reach
// YYLMAX bytes, so the walk looks no further than the longest text and the
// longest trailing context: the candidates found within that reach stand,
// and one cut off there does not fit anyway.
Walk walk(const tarsel::ScannerTables& t) {
    // A pass over a word in INITIAL replays the walk of the pass before.
    const bool initial = start_condition == kInitial && text_begin == cur;
    if (initial && cur == kept_initial.walk.match_start && buffer_epoch == kept_initial.epoch)
        return kept_initial.walk;
    std::vector<uint32_t>& stack = initial ? kept_initial.stack : state_stack;
    const int reach = walk_reach(t);

    int pos = cur;
    int walked = 0;
    bool cut = false;
    uint32_t state = t.condition_start[start_condition];
    stack[0] = state;
    // The walk stops at `stop`: the end of the buffered bytes or the reach.
    int stop = std::min(n_chars, text_begin + reach);
    for (;;) {
        // A state that no byte leads on from ends the walk without reading
        // further: on a terminal the token of a line is due at its line end.
        if (walked > 0 && !tarsel::has_transitions(t, state)) break;
        if (pos == stop) {
            if (pos - text_begin >= reach) {
                cut = true;
                break;
            }
            if (!fill_buffer(&pos)) break;
            stop = std::min(n_chars, text_begin + reach);
        }
        uint32_t next = tarsel::next_state(t, state, t.byte_class[static_cast<unsigned char>(buf[pos])]);
        if (next == 0) break;
        state = next;
        ++pos;
        stack[++walked] = state;
    }
    const Walk w{stack.data(), pos - walked, walked, cut};
    if (initial) {
        kept_initial.walk = w;
        kept_initial.epoch = buffer_epoch;
    }
    return w;
}

// Empties the buffer and starts the reader afresh: nothing read, no text
// kept. The epoch moves on, so no kept walk is replayed over bytes that are
// gone (the next input may be longer, or, on a terminal, come after an end).
// The start condition is the caller's: yyrestart and the end of the input
// keep it, as flex does; yy_reset_scanner sets INITIAL.
void reset_buffer() {
    n_chars = text_begin = cur = next_pos = 0;
    more = false;
    reset_reader();
    ++buffer_epoch;
}

// The first call of yylex: the default streams and the buffer.
void start_scanner() {
    if (yyin == nullptr) yyin = stdin;
    if (yyout == nullptr) yyout = stdout;
    if (buf == nullptr) {
        buf = static_cast<char*>(std::malloc(kBufferCapacity));
        if (buf == nullptr) yy_out_of_memory("out of dynamic memory in yy_create_buffer()");
        state_stack.resize(kBufferCapacity + 1);
        kept_initial.stack.resize(kBufferCapacity + 1);
    }
    reset_buffer();
    started = true;
}

}  // namespace

tarsel::ScanTrace* yy_trace = nullptr;

void yy_reset_scanner() {
    yyrestart(yyin);
    start_condition = kInitial;
}

void yy_fatal_error(const char* msg) {
    if constexpr (tarsel::kScanTrace) if (yy_trace) yy_trace->fatal(msg);
    note_end_error(msg);
    throw InputEnded{};
}

void yy_out_of_memory(const char* msg) {
    if constexpr (tarsel::kScanTrace) if (yy_trace) yy_trace->fatal(msg);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", msg);
    std::exit(1);
}

YyHoldPositions yy_hold_positions() { return {rd.begin, rd.end, rd.sep_end, kHoldCapacity}; }

const char* yy_input_error() { return end_errors.empty() ? nullptr : end_errors.c_str(); }

int yy_start_condition() { return start_condition; }

void yyrestart(FILE* file) {
    yyin = file;
    reset_buffer();
    end_errors.clear();
    ended_by_error = false;
}

namespace {

// Scans up to the end of the next token: 1 after a token, 0 at the end of
// the input.
int scan() {
    const tarsel::ScannerTables& t = *yy_tables;
    for (;;) {
        if (!more) text_begin = cur;
        more = false;

        const Walk w = walk(t);
        if (w.match_start == n_chars) {
            // Nothing is left to match: the end of the input.
            yywrap();
            reset_buffer();
            if (!end_errors.empty()) ended_by_error = true;
            return 0;
        }
        if constexpr (tarsel::kScanTrace)
            if (yy_trace)
                yy_trace->walk(start_condition, buf + w.match_start, n_chars - w.match_start,
                               w.match_start - text_begin, rd.end - rd.begin + (rd.pending_cr ? 1 : 0), w.stack,
                               w.walked, w.cut, rd.done);

        // The candidates, longest first, then in rule order. A match whose
        // head would not fit in yytext (`room` bytes or more) is no
        // candidate; as a rule every text of the walk fits.
        Outcome outcome = Outcome::Reject;
        bool too_long = w.cut;
        const int room = YYLMAX - (w.match_start - text_begin);
        const bool all_fit = w.walked < room;
        for (int len = w.walked; len > 0 && outcome == Outcome::Reject; --len) {
            uint32_t s = w.stack[len];
            for (uint32_t a = t.accept_begin[s]; a < t.accept_begin[s + 1]; ++a) {
                uint32_t rule = t.accept_rule[a];
                const tarsel::RuleEntry& e = t.rules[rule];
                if (!all_fit && tarsel::head_length(e, len) >= room) {
                    too_long = true;
                    trace_candidate(rule, len, tarsel::CandidateFate::TooLong);
                    continue;
                }
                // A candidate the gate refuses rejects before it reads its text.
                if (t.ops[e.op_begin].code == tarsel::OP_GATE && !valid_scan()) {
                    trace_candidate(rule, len, tarsel::CandidateFate::Gated);
                    continue;
                }
                trace_candidate(rule, len, tarsel::CandidateFate::Taken);
                int head = tarsel::head_length(e, len);
                set_text(w.match_start + head);
                next_pos = w.match_start + head;
                try {
                    outcome = run_action(rule);
                } catch (const std::bad_alloc&) {
                    // A lemma or word text that cannot be had: the run ends
                    // with a message, like every other failed allocation.
                    yy_out_of_memory("out of dynamic memory in yylex()");
                }
                if (outcome != Outcome::Reject) break;
            }
        }
        if (outcome == Outcome::Reject) {
            // Text that went beyond what a match may hold and left no
            // candidate: the word is too long to be a token.
            if (too_long) yy_fatal_error("token too large, exceeds YYLMAX");
            // The default rule: one byte, echoed with the kept text.
            set_text(w.match_start + 1);
            std::fwrite(yytext, 1, static_cast<size_t>(yyleng), yyout);
            next_pos = w.match_start + 1;
            outcome = Outcome::GoOn;
        }
        cur = next_pos;
        if (outcome == Outcome::Return) return 1;
    }
}

void empty_records() {
    reset_token(token);
    reset_token(token_clit1);
    reset_token(token_clit2);
    reset_token(token_clit3);
}

}  // namespace

int yylex() {
    empty_records();
    begin_scan();
    forget_replaced_pronouns();
    if (ended_by_error) return 0;
    if (!started) start_scanner();
    try {
        return scan();
    } catch (const InputEnded&) {
        // A fatal error of the scanner ends the input: the word it stopped
        // in is dropped, with whatever its passes had found.
        empty_records();
        reset_buffer();
        ended_by_error = true;
        return 0;
    }
}

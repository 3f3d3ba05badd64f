// The block reader: the rows of one block file (condition lines, pronoun
// definitions, families with their 'do' lines and entries, rule rows), each
// checked as it is read and added to the rule file in rule-file order.
#include <memory>
#include <string>
#include <vector>

#include "build.h"
#include "held.h"
#include "lines.h"
#include "names.h"
#include "reader.h"
#include "steps.h"

namespace rulec {

namespace {

class BlockReader {
public:
    explicit BlockReader(ReadContext& ctx) : ctx_(ctx), rf_(ctx.rules()) {}

    // A block file, line by line: condition lines, pronoun definitions,
    // families and rule rows.
    void read(const std::string& path, int block, const std::string& contents) {
        BlockRows rows(rf_.blocks[block], std::make_shared<const std::string>(path));
        rows.block.first_rule = static_cast<int>(rf_.rules.size());
        // Every condition is declared before the first block.
        if (rf_.rules.empty()) ctx_.start_totals();
        pronouns_.clear();
        Family fam;
        Lines lines(contents);
        std::string line;
        while (!rows.full && !ctx_.stopped() && lines.next(&line)) {
            rows.line = lines.number();
            const std::string t = trim(line);
            if (t.empty()) {
                close_family(rows, &fam);
                continue;
            }
            if (t[0] == '#') {
                ctx_.plain_line(*rows.path, rows.line, t);
                continue;
            }
            // A family's entries need no fields: a line of them may be long.
            const std::string first = t.substr(0, t.find_first_of(" \t"));
            const bool keyword = first == "condition" || first == "pronoun" || first == "family";
            if (!keyword && fam.open && fam.skipping) continue;
            if (!ctx_.plain_line(*rows.path, rows.line, t)) {
                // One message for the line, none for the rest of its family.
                if (keyword) close_family(rows, &fam);
                if (first == "family" || (fam.open && !keyword)) fam.skip();
                continue;
            }
            if (!keyword && fam.open && fam.have_do) {
                read_entries(rows, &fam, t);
                continue;
            }
            const std::vector<std::string> f = fields(t);
            if (keyword || (fam.open && !fam.have_do)) {
                if (keyword) close_family(rows, &fam);
                if (f[0] == "condition") read_condition(rows, f);
                else if (f[0] == "pronoun") read_pronoun(rows, f);
                else if (f[0] == "family") read_family(rows, f, &fam);
                else read_do_line(rows, f, &fam);
                continue;
            }
            read_row(rows, f);
        }
        if (!rows.full && !ctx_.stopped()) close_family(rows, &fam);
        rows.block.rule_count = static_cast<int>(rf_.rules.size()) - rows.block.first_rule;
    }

private:
    struct Family;
    // A trailing context that a family's entries share: its measure, and
    // its tree, made once it is known to fit (none when null).
    struct SharedTrail {
        Measure measure;
        std::shared_ptr<const TrailingContext> context;
    };
    // The pattern of a rule as read: its text and its measure, from which the
    // rule is checked before the text becomes a tree; an entry that has no
    // trailing context of its own takes its family's.
    struct PatternSource {
        std::string text;
        bool multi = false;
        Measure head, trail;
        bool has_trail = false;
        const SharedTrail* shared_trail = nullptr;

        bool measure(const std::string& t, bool blank_is_separator, std::string* err) {
            text = t;
            multi = blank_is_separator;
            return measure_pattern(text, multi, &head, &trail, &has_trail, err);
        }
    };

    // Why a rule's kind cannot stand in its condition, or take its end or
    // its steps: the message, or empty. What a family's 'do' line gives all
    // of its entries is checked once, there.
    std::string rule_fault(const Rule& r) const {
        const std::string& where = rf_.conditions[r.condition];
        bool initial = r.condition == 0;
        int k = r.kind;
        bool lexicon = k == tarsel::KIND_LEXICON_STEM || k == tarsel::KIND_LEXICON_WORD ||
                       k == tarsel::KIND_LEXICON_MULTIWORD;
        if ((lexicon || k == tarsel::KIND_IMMEDIATE || k == tarsel::KIND_CONTRACTION || k == tarsel::KIND_BLANK) &&
            !initial)
            return std::string("a ") + kind_name(k) + " rule belongs to INITIAL, not " + where;
        if (initial && k >= tarsel::KIND_ENDING_CHAIN && k != tarsel::KIND_FRAME)
            return std::string("a ") + kind_name(k) + " rule cannot stand in INITIAL";
        if (!end_fits(k, r.end.kind)) return std::string("this end does not fit a ") + kind_name(k) + " rule";
        return bad_steps(r);
    }

    // Checks a finished rule, charges what it holds of its own (its record
    // and pattern, and `held` more), and appends it. `checked`: its kind,
    // end and steps are those of a family's 'do' line, checked there.
    void add_rule(Rule r, const PatternSource& src, size_t held, bool checked) {
        if (!checked) {
            const std::string fault = rule_fault(r);
            if (!fault.empty()) {
                ctx_.error(r, fault);
                return;
            }
        }
        // What the tables and the runtime can hold, before the pattern
        // becomes a tree: a pattern far too long for them is refused from
        // its measure.
        const Measure* trail = src.has_trail      ? &src.trail
                               : src.shared_trail ? &src.shared_trail->measure
                                                  : nullptr;
        const RuleShape shape = RuleShape::of(r, rf_, src.head, trail);
        std::vector<std::string> found = misfits(shape);
        for (const std::string& m : found) ctx_.error(r, m);
        if (!found.empty()) return;
        std::string err;
        if (!ctx_.totals().add(shape, &err)) {
            // Every rule after this one only adds to the count.
            ctx_.error(r, err);
            ctx_.stop();
            return;
        }
        if (!parse_pattern(src.text, src.multi, &r.pattern, &err)) {
            ctx_.error(r, err);
            return;
        }
        const bool own_context = r.pattern.has_trail();
        if (!own_context && src.shared_trail) r.pattern.context = src.shared_trail->context;
        r.number = static_cast<int>(rf_.rules.size()) + 1;
        r.block = static_cast<int>(rf_.blocks.size()) - 1;
        if (!ctx_.list(r) || !ctx_.hold(*r.file, r.line, held_rule(r, own_context) + held)) return;
        rf_.rules.push_back(std::move(r));
    }

    // Which ends each kind may have.
    static bool end_fits(int k, End::Kind e) {
        switch (k) {
            case tarsel::KIND_LEXICON_STEM:
            case tarsel::KIND_ENDING_CHAIN: return e == End::ON;
            case tarsel::KIND_LEXICON_WORD:
            case tarsel::KIND_ENDING_COMPLETE: return e == End::COMPLETE;
            case tarsel::KIND_LEXICON_MULTIWORD:
            case tarsel::KIND_ENCLITIC: return e == End::COMPLETE || e == End::ON;
            case tarsel::KIND_IMMEDIATE: return e == End::RETURN;
            case tarsel::KIND_CONTRACTION:
            case tarsel::KIND_BLANK:
            case tarsel::KIND_ENDING_ABANDON:
            case tarsel::KIND_ENCLITIC_ABANDON: return e == End::NONE;
            case tarsel::KIND_FRAME:
                return e == End::FINISH_WORD || e == End::DISCARD_ANALYSIS || e == End::CATCH_ALL;
        }
        return false;
    }

    // What the steps of a kind must be, for the kinds that say where their
    // steps stand or how many there are; empty for the others.
    static std::string steps_rule(int k) {
        switch (k) {
            case tarsel::KIND_ENDING_ABANDON:
            case tarsel::KIND_ENCLITIC_ABANDON:
            case tarsel::KIND_BLANK: return std::string("a ") + kind_name(k) + " rule takes no steps";
            case tarsel::KIND_ENCLITIC: return "an enclitic rule starts with its pronoun=P@N";
            case tarsel::KIND_CONTRACTION: return "a contraction rule has one unput=\"...\" step";
            default: return "";
        }
    }

    // Which steps each kind may take; the message of the first misfit, or
    // empty.
    static std::string bad_steps(const Rule& r) {
        const int k = r.kind;
        const bool none = k == tarsel::KIND_ENDING_ABANDON || k == tarsel::KIND_ENCLITIC_ABANDON ||
                          k == tarsel::KIND_BLANK;
        if (none && !r.steps.empty()) return steps_rule(k);
        for (const Step& s : r.steps) {
            if (s.kind == Step::PRONOUN && k != tarsel::KIND_ENCLITIC) return "only an enclitic rule reads a pronoun";
            if (s.kind == Step::UNPUT && k != tarsel::KIND_CONTRACTION) return "only a contraction rule puts text back";
        }
        if (k == tarsel::KIND_ENCLITIC && (r.steps.empty() || r.steps.front().kind != Step::PRONOUN))
            return steps_rule(k);
        if (k == tarsel::KIND_CONTRACTION && (r.steps.size() != 1 || r.steps[0].kind != Step::UNPUT))
            return steps_rule(k);
        return "";
    }


    // Where the reading of a block stands.
    struct BlockRows {
        BlockRows(Block& b, std::shared_ptr<const std::string> p) : block(b), path(std::move(p)) {}
        Block& block;
        std::shared_ptr<const std::string> path;  // shared by the block's rules
        int line = 0;
        int condition = 0;  // of the rows that follow
        int rules = 0;      // rule rows and family entries read
        // A row past the block's count ends its reading: each row after it
        // is one more. The counts report it (see Block::past_line).
        bool full = false;

        // Counts a rule; false, ending the block, when it is past the count.
        bool count() {
            if (block.expected < 0 || ++rules <= block.expected) return true;
            block.past_line = line;
            full = true;
            return false;
        }
        Rule rule(int kind) const {
            Rule r;
            r.file = path;
            r.line = line;
            r.condition = condition;
            r.kind = static_cast<tarsel::RuleKind>(kind);
            return r;
        }
    };

    // The family being read: its header, its 'do' line, then its entries.
    // Once its header or its 'do' line fails, or an entry passes its count,
    // the rest of its rows are passed over: one fault, one message.
    struct Family {
        bool open = false;
        bool skipping = false;
        int kind = 0, count = 0, line = 0, entries = 0;
        bool have_do = false;
        StepList steps;
        End end;
        SharedTrail trail;

        void skip() {
            open = true;
            skipping = true;
        }
        // The fault of a family that ends here, or empty.
        std::string close() {
            std::string fault;
            if (open && !skipping) {
                if (!have_do) fault = "a family without its 'do' line";
                else if (count >= 0 && entries != count)
                    fault = "the family says " + std::to_string(count) + " entries but lists " +
                            std::to_string(entries);
            }
            open = skipping = false;
            return fault;
        }
    };

    void close_family(const BlockRows& rows, Family* fam) {
        const int line = fam->line;
        const std::string fault = fam->close();
        if (!fault.empty()) ctx_.error(*rows.path, line, fault);
    }

    void read_condition(BlockRows& rows, const std::vector<std::string>& f) {
        if (f.size() != 2) ctx_.error(*rows.path, rows.line, "expected: condition NAME");
        else if (!ctx_.lookup_condition(f[1], &rows.condition))
            ctx_.error(*rows.path, rows.line, "unknown condition '" + f[1] + "'");
    }

    // A pronoun is defined once in its block. One whose definition is
    // refused is defined without its steps, so that its uses are no faults
    // of their own.
    void read_pronoun(const BlockRows& rows, const std::vector<std::string>& f) {
        if (f.size() < 2 || !is_identifier(f[1])) {
            ctx_.error(*rows.path, rows.line,
                       f.size() < 2 ? "expected: pronoun NAME STEPS..."
                                    : "pronoun '" + shown_text(f[1]) +
                                          "' is not a name (a letter or '_', then letters, digits or '_')");
            return;
        }
        const auto defined = pronouns_.find(f[1]);
        if (defined != pronouns_.end()) {
            ctx_.error(*rows.path, rows.line,
                       "pronoun " + f[1] + " is defined twice (first at line " + std::to_string(defined->second.line) +
                           ")");
            return;
        }
        std::vector<Step> steps;
        End e;
        std::string fault;
        if (f.size() < 3) fault = "expected: pronoun NAME STEPS...";
        else if (parse_steps(f, 2, names(), &steps, &e, &fault) && e.kind != End::NONE) fault = "a pronoun has no end";
        for (size_t i = 0; i < steps.size() && fault.empty(); ++i) fault = pronoun_misfit(steps[i]);
        if (!fault.empty()) {
            ctx_.error(*rows.path, rows.line, fault);
            steps.clear();
        }
        if (!ctx_.hold(*rows.path, rows.line, held_pronoun(f[1], steps))) return;
        Pronoun& p = pronouns_[f[1]];
        p.line = rows.line;
        if (fault.empty()) p.steps = StepList(std::move(steps));
    }

    void read_family(const BlockRows& rows, const std::vector<std::string>& f, Family* fam) {
        if (f.size() < 3 || kind_by_name(f[1]) < 0) {
            ctx_.error(*rows.path, rows.line, "expected: family KIND COUNT NAME...");
            fam->skip();
            return;
        }
        *fam = Family();
        fam->open = true;
        fam->kind = kind_by_name(f[1]);
        if (!parse_count(f[2], &fam->count)) {
            ctx_.error(*rows.path, rows.line, "expected a number of entries, got '" + f[2] + "'");
            fam->count = -1;  // the entries are read, not counted
        }
        fam->line = rows.line;
    }

    // The 'do' line, checked once for all the entries: what its kind, its
    // condition, its end and its steps give every entry.
    void read_do_line(const BlockRows& rows, const std::vector<std::string>& f, Family* fam) {
        std::string err;
        if (f[0] != "do") {
            ctx_.error(*rows.path, rows.line, "a family's second line is its 'do' line");
            fam->skip();
            return;
        }
        size_t from = 1;
        size_t held = 0;
        if (f.size() > 1 && f[1].compare(0, 6, "trail=") == 0) {
            if (!read_family_trail(f[1].substr(6), fam, &err)) {
                ctx_.error(*rows.path, rows.line, err);
                fam->skip();
                return;
            }
            held += held_context(*fam->trail.context);
            from = 2;
        }
        std::vector<Step> steps;
        if (!parse_steps(f, from, names(), &steps, &fam->end, &err)) {
            ctx_.error(*rows.path, rows.line, err);
            fam->skip();
            return;
        }
        held += held_steps(steps);
        Rule entry = rows.rule(fam->kind);
        entry.steps = StepList(std::move(steps));
        entry.end = fam->end;
        std::string fault = rule_fault(entry);
        if (fault.empty()) fault = steps_misfit(action_steps(entry));
        if (!fault.empty()) {
            ctx_.error(*rows.path, rows.line, fault);
            fam->skip();
            return;
        }
        if (!ctx_.hold(*rows.path, rows.line, held)) return;
        fam->steps = entry.steps;
        fam->have_do = true;
    }

    // A family's shared trailing context: read as a row's trailing context
    // is, refused at the 'do' line when the runtime cannot see all of it,
    // and made a tree once.
    bool read_family_trail(const std::string& text, Family* fam, std::string* err) {
        if (!measure_trailing_context(text, false, &fam->trail.measure, err)) return false;
        *err = trail_misfit(fam->trail.measure);
        if (!err->empty()) return false;
        return parse_trailing_context(text, false, &fam->trail.context, err);
    }

    // An entry's own lemma, the text after its '->': a literal lemma,
    // plain text as a suffix is. The message of its fault, or empty.
    static std::string entry_lemma_fault(const std::string& lemma) {
        if (lemma.empty()) return "an entry with '->' and no lemma";
        if (lemma.find("->") != std::string::npos) return "an entry with more than one '->'";
        if (lemma.find_first_of(" \t\"\\") != std::string::npos)
            return "the lemma '" + lemma + "' of an entry: a lemma after '->' is plain text, without blanks, quotes or "
                   "backslashes";
        return "";
    }

    // A line of a family's entries, comma-separated.
    void read_entries(BlockRows& rows, Family* fam, const std::string& t) {
        const bool multi = fam->kind == tarsel::KIND_LEXICON_MULTIWORD;
        size_t start = 0;
        while (start <= t.size() && !rows.full && !ctx_.stopped()) {
            size_t comma = t.find(',', start);
            std::string item = trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            start = comma == std::string::npos ? t.size() + 1 : comma + 1;
            if (item.empty()) {
                // Empty unless the line ends with it; what follows is looked
                // at only up to its first byte that is no blank, so that a
                // line of many commas is read in one pass.
                if (comma != std::string::npos && t.find_first_not_of(" \t", comma + 1) != std::string::npos)
                    ctx_.error(*rows.path, rows.line, "an empty entry");
                continue;
            }
            if (!rows.count()) break;
            if (fam->count >= 0 && fam->entries == fam->count) {
                ctx_.error(*rows.path, rows.line,
                           "an entry past the " + std::to_string(fam->count) + " that the family says (line " +
                               std::to_string(fam->line) + ")");
                fam->skip();
                break;
            }
            ++fam->entries;
            Rule r = rows.rule(fam->kind);
            r.steps = fam->steps;
            r.end = fam->end;
            std::string pat = item;
            size_t held = 0;
            size_t arrow = item.find("->");
            if (arrow != std::string::npos) {
                pat = trim(item.substr(0, arrow));
                const std::string lemma = trim(item.substr(arrow + 2));
                std::string fault = entry_lemma_fault(lemma);
                // With no lemma step to replace, the lemma goes before the
                // family's steps: a kind whose steps say where they stand
                // has no room for it.
                if (fault.empty() && StepList::inserts_lemma(fam->steps) && !steps_rule(fam->kind).empty())
                    fault = "the entry's lemma would come before the steps of the family's 'do' line, which has no "
                            "lemma= step for it to replace: " +
                            steps_rule(fam->kind);
                if (!fault.empty()) {
                    ctx_.error(*rows.path, rows.line, fault);
                    continue;
                }
                Step ls{};
                ls.kind = Step::LEMMA;
                ls.lemma_form = LEMMA_LITERAL;
                ls.text = lemma;
                ls.source = "lemma=\"" + lemma + "\"";
                held = held_own_step(ls);
                r.steps = StepList::with_lemma(fam->steps, std::move(ls));
            }
            PatternSource src;
            std::string err;
            if (!src.measure(pat, multi, &err)) {
                ctx_.error(*rows.path, rows.line, err);
                continue;
            }
            if (!src.has_trail && fam->trail.context) src.shared_trail = &fam->trail;
            add_rule(std::move(r), src, held, true);
        }
    }

    // A rule row: KIND PATTERN STEPS... END
    void read_row(BlockRows& rows, const std::vector<std::string>& f) {
        int k = kind_by_name(f[0]);
        if (k < 0) {
            ctx_.error(*rows.path, rows.line, "unknown kind or keyword '" + f[0] + "'");
            return;
        }
        if (!rows.count()) return;
        if (f.size() < 2) {
            ctx_.error(*rows.path, rows.line, "a rule without a pattern");
            return;
        }
        Rule r = rows.rule(k);
        PatternSource src;
        std::vector<Step> steps;
        std::string err;
        if (!src.measure(f[1], false, &err) || !parse_steps(f, 2, names(), &steps, &r.end, &err)) {
            ctx_.error(*rows.path, rows.line, err);
            return;
        }
        const size_t held = held_steps(steps);
        r.steps = StepList(std::move(steps));
        add_rule(std::move(r), src, held, false);
    }

    // What the steps of a row may name.
    StepNames names() const { return {rf_.condition_index, pronouns_}; }

    ReadContext& ctx_;
    RuleFile& rf_;
    Pronouns pronouns_;  // of the block being read
};

}  // namespace

void read_block(ReadContext& ctx, const std::string& path, int block, const std::string& contents) {
    BlockReader(ctx).read(path, block, contents);
}

}  // namespace rulec

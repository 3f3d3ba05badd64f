// The checks of a rule and of a rule file against what the tables and the
// runtime can hold.
#include "limits.h"

#include <algorithm>
#include <cstdio>

#include "build.h"
#include "steps.h"
#include "token/token.h"

namespace rulec {

// Returns the message for a trailing context that reaches too far, or an empty string when it
// fits. The missing upper bound is tested first: a negative longest stands for it and would pass
// the size comparison below. A context of exactly tarsel::kMaxTrail bytes still fits.
std::string trail_misfit(const Measure& trail) {
    const std::string reach = "the scanner looks at most " + std::to_string(tarsel::kMaxTrail) +
                              " bytes past a match's text";
    if (trail.longest < 0) return "a trailing context with no longest match: " + reach;
    if (trail.longest > static_cast<long long>(tarsel::kMaxTrail))
        return "a trailing context of up to " + std::to_string(trail.longest) + " bytes: " + reach;
    return "";
}

std::string steps_misfit(size_t steps) {
    if (steps <= kMaxSteps) return "";
    return "an action of " + std::to_string(steps) + " steps does not fit the tables, which hold at most " +
           std::to_string(kMaxSteps);
}

RuleShape RuleShape::of(const Rule& r, const RuleFile& rf, const Measure& head, const Measure* trail) {
    RuleShape shape;
    shape.head = head;
    shape.has_trail = trail != nullptr;
    if (trail) shape.trail = *trail;
    shape.steps = action_steps(r);
    shape.text_bytes = r.steps.text_bytes();
    shape.condition = &rf.conditions[r.condition];
    return shape;
}

// Lists what keeps a single rule out of the tables; an empty list means that it fits. A head and a
// trailing context that both vary in length are reported alone, while the limits after that are
// tested independently and may add several messages.
std::vector<std::string> misfits(const RuleShape& r) {
    // Where the head ends must never be in doubt.
    if (!r.head.fixed() && r.has_trail && !r.trail.fixed())
        return {"either the head or the trailing context must have a fixed length"};
    std::vector<std::string> out;
    if (r.has_trail) {
        std::string m = trail_misfit(r.trail);
        if (!m.empty()) out.push_back(m);
    }
    std::string steps = steps_misfit(r.steps);
    if (!steps.empty()) out.push_back(steps);
    if (r.head.fixed() && r.head.shortest > kMaxFixedHead)
        out.push_back("a fixed head of " + std::to_string(r.head.shortest) +
                      " bytes does not fit the tables, which hold at most " + std::to_string(kMaxFixedHead));
    // The states that the shortest match walks through are all different,
    // and none is the dead state.
    const Measure whole = r.whole();
    // A shortest match of n bytes passes through n + 1 states, the start included, and the dead
    // state makes n + 2: 3 bytes need at least 5 states. This is only a lower bound, so passing it
    // does not prove that the automaton fits. It is left out when another misfit is already
    // listed.
    if (out.empty() && whole.matchable && static_cast<size_t>(whole.shortest) + 2 > kMaxStates)
        out.push_back("pattern too large: the automaton of condition " + *r.condition + " needs more than " +
                      std::to_string(kMaxStates) + " states");
    return out;
}

// Adds a rule to the running totals and returns false, with *error set, at the first limit passed.
// The amounts are added before the test and are not taken back, so after a refusal the totals stay
// over the limit and the caller should stop adding.
bool FileTotals::add(const RuleShape& r, std::string* error) {
    const Measure whole = r.whole();
    // The pattern's states and the state where it accepts.
    moves_ += whole.states + (whole.matchable ? 1 : 0);
    if (moves_ > kMaxMoves) {
        *error = "pattern too large: with the rules before it, the automaton needs more than " +
                 std::to_string(kMaxMoves) + " closure moves to build";
        return false;
    }
    steps_ += r.steps;
    if (steps_ > kMaxFileSteps) {
        *error = "actions too large: with the rules before it, the actions take more than " +
                 std::to_string(kMaxFileSteps) + " steps";
        return false;
    }
    text_bytes_ += r.text_bytes;
    if (text_bytes_ > kMaxFileTextBytes) {
        *error = "actions too large: with the rules before it, the texts of the actions take more than " +
                 std::to_string(kMaxFileTextBytes) + " bytes";
        return false;
    }
    return true;
}

namespace {

// The parts of a rule that the tables store as numbers, and that the
// runtime looks up by them; in a pronoun's definition, only the steps that
// the reader lets it hold.
std::string bad_step(const Step& s, bool in_pronoun) {
    auto attr_ok = [](int a) { return a >= 0 && a < NUM_INT_ATTRIBUTES; };
    // Relies on SET being the first and UNPUT the last of the step kinds. The default case of the
    // switch accepts whatever gets that far, so an unknown kind has to be stopped here.
    if (s.kind < Step::SET || s.kind > Step::UNPUT) return "a step of no known kind";
    if (in_pronoun) {
        std::string misfit = pronoun_misfit(s);
        if (!misfit.empty()) return misfit;
    }
    if (s.rec < tarsel::REC_TOKEN || s.rec > tarsel::REC_CLIT3) return "a step on no known record";
    switch (s.kind) {
        case Step::SET: return attr_ok(s.attr) ? "" : "a step on no known attribute";
        case Step::COND_SET:
            return attr_ok(s.attr) && attr_ok(s.attr2) && attr_ok(s.attr3) ? "" : "a step on no known attribute";
        case Step::REQUIRE: return attr_ok(s.attr) && attr_ok(s.attr2) ? "" : "a step on no known attribute";
        case Step::LEMMA: return s.lemma_form >= LEMMA_MATCH && s.lemma_form <= LEMMA_TEXT ? "" : "a lemma of no known form";
        case Step::WORD_LAST: return s.value > 0 ? "" : "a word of the last 0 bytes";
        case Step::PRONOUN:
            if (s.value < 1 || s.value > 3) return "a pronoun at no known position";
            for (const Step& sub : s.pronoun_steps) {
                std::string e = bad_step(sub, true);
                if (!e.empty()) return e;
            }
            return "";
        default: return "";
    }
}

// Returns the first fault found, or an empty string. It runs before the rule is measured or
// shaped, because those steps use the condition number and the pattern trees that are checked
// here. The index counts from 0 and the numbers from 1, so the rule at index 4 must be number 5.
std::string bad_rule(const RuleFile& rf, const Rule& r, size_t index) {
    const size_t conditions = rf.conditions.size();
    if (r.number != static_cast<int>(index) + 1)
        return "rule " + std::to_string(index + 1) + " is numbered " + std::to_string(r.number) +
               ": rules are numbered from 1 in their order";
    if (r.condition < 0 || static_cast<size_t>(r.condition) >= conditions) return "a rule of no declared condition";
    if (r.kind >= tarsel::NUM_KINDS) return "a rule of no known kind";
    if (r.end.kind < End::NONE || r.end.kind > End::CATCH_ALL) return "a rule of no known end";
    // The end's condition is looked at only for End::ON; for the other kinds its value is not
    // checked.
    if (r.end.kind == End::ON && (r.end.condition < 0 || static_cast<size_t>(r.end.condition) >= conditions))
        return "an end in no declared condition";
    for (const Step& s : r.steps) {
        std::string e = bad_step(s, false);
        if (!e.empty()) return e;
    }
    if (!well_formed(r.pattern.head) || !well_formed(r.pattern.trail()))
        return "a pattern tree that is not well formed";
    return "";
}

}  // namespace

// Returns true only if nothing was reported; messages go to stderr. A wrong number of conditions
// ends the check at once, but a faulty rule is skipped so that one run can report the faults of
// several rules.
bool check_rule_file(const RuleFile& rf) {
    const size_t conditions = rf.conditions.size();
    if (conditions < 3 || conditions > kMaxConditions) {
        std::fprintf(stderr, "%s: %zu conditions: the tables hold from 3 (the runtime knows INITIAL, FINISH_WORD "
                             "and DISCARD_ANALYSIS by number) to %zu\n",
                     rf.index.c_str(), conditions, kMaxConditions);
        return false;
    }
    bool ok = true;
    FileTotals totals(conditions);
    for (size_t i = 0; i < rf.rules.size(); ++i) {
        const Rule& r = rf.rules[i];
        auto report = [&](const std::string& msg) {
            std::fprintf(stderr, "%s: %s\n", where(r).c_str(), msg.c_str());
            ok = false;
        };
        std::string bad = bad_rule(rf, r, i);
        if (!bad.empty()) {
            report(bad);
            continue;
        }
        const Measure head = measure(r.pattern.head);
        const Measure trail = measure(r.pattern.trail());
        if (std::max(head.depth, trail.depth) > kMaxNesting) {
            report("a pattern nested more than " + std::to_string(kMaxNesting) + " deep");
            continue;
        }
        // The trailing context is measured in either case but passed on only when the rule has
        // one, so misfits does not apply the trail limits to a rule without it.
        const RuleShape shape = RuleShape::of(r, rf, head, r.pattern.has_trail() ? &trail : nullptr);
        std::vector<std::string> found = misfits(shape);
        for (const std::string& m : found) report(m);
        std::string error;
        // Only a rule that fits by itself counts towards the totals. The loop ends at the first
        // overrun, since the totals never shrink and the rules after it would repeat the message.
        if (found.empty() && !totals.add(shape, &error)) {
            report(error);
            break;
        }
    }
    return ok;
}

}  // namespace rulec

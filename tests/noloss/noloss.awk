# Reads an input text (first file) and the short-tag output tarsel gave for it
# (second file) and checks that the words of the output tokens give back the
# words of the input, in order, byte for byte.
#
# The input is taken as chunks: the runs of bytes between blanks, tabs and
# line ends. As tarsel reads it, a carriage return directly before a line
# feed belongs to the line end (RS below: a record separator that is a
# regular expression, as mawk and gawk read one); any other carriage return,
# the last byte of the file among them, is a byte of its chunk. Each output
# token consumes the front of the current chunk:
#   - of its analyses, the longest one-word word that the chunk starts with
#     (a word followed by its punctuation is one chunk, several tokens);
#   - the contractions: "de"/"a" followed by "el" stand for "del"/"al" in any
#     letter case;
#   - enclitic pronouns: the verb's word is the front of its chunk, the
#     pronoun tokens that follow consume the rest;
#   - a token whose analyses all have several words is a compound tense
#     ("ha cantado"): its words consume consecutive chunks; pronouns of the
#     haber form ("habiendolo visto") are consumed by the pronoun tokens
#     handed out after the compound;
#   - the further words of a multi-word expression come as tokens of their
#     own, and so do the double quotes between its words; the token of the
#     first word also has a one-word analysis. The word of a multi-word
#     analysis holds its words apart by blanks (one for each run of blanks,
#     tabs and line ends) and by the quotes, with none between them where
#     the text had none ("acerca"de"), so a word of several words is one
#     that holds a blank or a quote, other than the quote token itself.
# A token that fits nowhere is searched for in the next chunks; the input
# skipped to reach it is lost. Each loss is printed with its line; a loss right
# after a verb whose analysis counts more pronouns than the tokens that
# followed is an "enclitic" loss.
#
# Exit status: 0 when nothing is lost, 1 otherwise.

BEGIN { FS = "\n"; RS = "\r?\n"; nc = 0; ci = 1; rem = ""; dfr = ""; lookahead = 8 }

FILENAME == ARGV[1] {
    n = split($0, f, /[ \t]+/)
    for (i = 1; i <= n; i++) if (f[i] != "") { nc++; chunk[nc] = f[i]; cline[nc] = FNR }
    if (nc >= 1) rem = chunk[ci]
    next
}

{
    if (substr($0, 1, 4) != "=> [") {
        nstray++
        if (nstray <= 10) printf "stray output line %d: %s\n", FNR, $0
        next
    }
    # One token of look-ahead: a verb whose pronoun tokens follow takes its
    # short word ("ve" + "lo", not "velo").
    ntok++
    parse(substr($0, 4))
    if (ntok > 1) { next_is_clitic = substr(ntag[1], 1, 2) == "Re"; consume_token() }
    for (k = 1; k <= nna; k++) { word[k] = nword[k]; tag[k] = ntag[k] }
    na = nna
}

# Splits one output line into its analyses: nna, nword[1..nna], ntag[1..nna].
function parse(s,    i, j, m) {
    nna = 0
    while (substr(s, 1, 2) == "[\"") {
        s = substr(s, 3)
        i = index(s, "\", (")
        if (i == 0) break
        nna++
        nword[nna] = substr(s, 1, i - 1)
        s = substr(s, i + 4)
        j = index(s, "), \"")
        ntag[nna] = substr(s, 1, j - 1)
        s = substr(s, j + 4)
        m = index(s, "\"] ")
        if (m == 0) break
        s = substr(s, m + 3)
    }
}

# 1 when the word w of an analysis is the text of several words (see above).
function several_words(w) { return index(w, " ") > 0 || (index(w, "\"") > 0 && w != "\"") }

# Words the analyser writes in lower case whatever the input's case: the
# parts of a contraction and enclitic pronouns.
function lower_case_word(w, t) { return w == "de" || w == "a" || w == "el" || substr(t, 1, 2) == "Re" }

# 1 when a and b are the same letters, in either case.
function same_letters(a, b) { return tolower(a) == tolower(b) }

# How many bytes of the front of r the word w stands for; 0 when none.
function fits(w, t, r) {
    if (w == "") return 0
    if (substr(r, 1, length(w)) == w) return length(w)
    if (lower_case_word(w, t) && same_letters(substr(r, 1, length(w)), w)) return length(w)
    # "el" of a contraction: only its "l" is left of "del"/"al".
    if (w == "el" && (prev_word == "de" || prev_word == "a") && prev_in_chunk && tolower(substr(r, 1, 1)) == "l")
        return 1
    return 0
}

# 1 when r starts with a word of the next token.
function next_fits(r,    k) {
    for (k = 1; k <= nna; k++)
        if (nword[k] != "" && same_letters(substr(r, 1, length(nword[k])), nword[k])) return 1
    return 0
}

function advance_chunk() {
    ci++
    rem = ci <= nc ? chunk[ci] : ""
    prev_in_chunk = 0
}

function take(n) {
    rem = substr(rem, n + 1)
    if (rem == "") advance_chunk(); else prev_in_chunk = 1
}

function record_loss(text, line, context,    kind) {
    kind = "other"
    if ((clit_expected > 0 && context == "same-chunk") || context == "deferred") kind = "enclitic"
    nloss[kind]++
    if (kind == "enclitic") {
        if (!((verb_chunk "\t" text) in lost_clitic)) clitic_key[++nclitic_keys] = verb_chunk "\t" text
        lost_clitic[verb_chunk "\t" text]++
    }
    if (nloss[kind] <= 50)
        printf "loss (%s) line %d: \"%s\" lost; last token \"%s\" (%s)\n", kind, line, text, prev_word, prev_tag
}

function counter_of(t) { return substr(t, 1, 1) == "V" ? substr(t, 7) + 0 : 0 }

function consume_token(    k, best, bestn, bestc, c, n, cand) {
    start_ci = ci
    # Enclitic pronouns of a haber form whose compound came first.
    if (dfr != "" && substr(tag[1], 1, 2) == "Re") {
        for (k = 1; k <= na; k++) {
            n = length(word[k])
            if (same_letters(substr(dfr, 1, n), word[k])) { dfr = substr(dfr, n + 1); note(k); return }
        }
    }
    if (dfr != "") { record_loss(dfr, compound_line, "deferred"); dfr = "" }

    best = 0; bestn = 0; bestc = -1; cand = 0
    for (k = 1; k <= na; k++) {
        if (several_words(word[k])) continue
        cand++
        n = fits(word[k], tag[k], rem)
        if (n == 0) continue
        # Before pronoun tokens, an analysis with pronouns wins over any other.
        c = next_is_clitic && counter_of(tag[k]) > 0 && next_fits(substr(rem, n + 1))
        if (c > bestc || (c == bestc && n > bestn)) { bestn = n; best = k; bestc = c }
    }
    if (cand == 0 && substr(tag[1], 1, 1) == "V") { consume_compound(); return }
    if (cand == 0) {
        # A multi-word expression with no one-word analysis: its further
        # words come as tokens of their own.
        na = 1
        sub(/[ "].*/, "", word[1])
        n = fits(word[1], tag[1], rem)
        if (n > 0) { take(n); note(1); return }
    }
    if (best > 0) { take(bestn); note(best); return }

    # Nothing fits: look for the token further on; what it skips is lost.
    for (k = 1; k <= na; k++)
        if (!several_words(word[k]) && resync(word[k], tag[k])) { take(length(word[k])); note(k); return }
    nunmatched++
    if (nunmatched <= 20) printf "unmatched output token %d: \"%s\" (%s) at input line %d \"%s\"\n", ntok, word[1], tag[1], ci <= nc ? cline[ci] : 0, rem
    note(1)
}

# Finds w later in the current chunk or at the start of one of the next
# chunks, records what lies before it as lost and moves there; 0 when w is
# nowhere near.
function resync(w, t,    o, j, lost, line, context) {
    for (o = 2; o <= length(rem); o++)
        if (fits(w, t, substr(rem, o)) == length(w)) {
            record_loss(substr(rem, 1, o - 1), cline[ci], prev_in_chunk ? "same-chunk" : "new-chunk")
            rem = substr(rem, o); prev_in_chunk = 1
            return 1
        }
    for (j = ci + 1; j <= nc && j <= ci + lookahead; j++)
        if (fits(w, t, chunk[j]) == length(w)) {
            lost = rem; line = ci <= nc ? cline[ci] : 0
            context = prev_in_chunk ? "same-chunk" : "new-chunk"
            for (o = ci + 1; o < j; o++) lost = lost " " chunk[o]
            record_loss(lost, line, context)
            ci = j - 1; advance_chunk()
            return 1
        }
    return 0
}

# A compound tense: its words consume consecutive chunks.
function consume_compound(    nw, parts, p, n) {
    nw = split(word[1], parts, " ")
    compound_line = ci <= nc ? cline[ci] : 0
    for (p = 1; p <= nw; p++) {
        n = fits(parts[p], "", rem)
        if (n == 0 && p == 1 && resync(parts[1], "")) n = length(parts[1])
        if (n == 0) {
            nunmatched++
            if (nunmatched <= 20) printf "unmatched compound token %d: \"%s\" at input line %d \"%s\"\n", ntok, word[1], compound_line, rem
            note(1)
            return
        }
        rem = substr(rem, n + 1)
        # The haber form's pronouns wait for the tokens after the compound.
        if (p < nw && rem != "") dfr = rem
        if (rem == "" || p < nw) advance_chunk(); else prev_in_chunk = 1
    }
    ncompound++
    note(1)
}

# Bookkeeping after a token: the pronouns a verb analysis still expects.
function note(k,    c, j) {
    if (substr(tag[k], 1, 2) == "Re" && clit_expected > 0) {
        clit_expected--
    } else {
        c = 0
        for (j = 1; j <= na; j++) if (word[j] == word[k] && counter_of(tag[j]) > c) c = counter_of(tag[j])
        clit_expected = c
        verb_chunk = start_ci <= nc ? chunk[start_ci] : ""
    }
    prev_word = word[k]; prev_tag = tag[k]
}

END {
    if (ntok > 0) { next_is_clitic = 0; consume_token() }
    if (dfr != "") record_loss(dfr, compound_line, "deferred")
    if (ci <= nc) {
        lost = rem
        for (p = ci + 1; p <= nc && p <= ci + 5; p++) lost = lost " " chunk[p]
        if (nc > ci + 5) lost = lost " ..."
        context = prev_in_chunk ? "same-chunk" : "new-chunk"
        record_loss(lost, cline[ci], context)
    }
    printf "input chunks %d, output tokens %d, compound tokens %d\n", nc, ntok, ncompound
    printf "losses: enclitic %d, other %d; unmatched output tokens %d; stray output lines %d\n", \
        nloss["enclitic"] + 0, nloss["other"] + 0, nunmatched + 0, nstray + 0
    for (i = 1; i <= nclitic_keys; i++) {
        split(clitic_key[i], kv, "\t")
        printf "enclitic loss: %d x word \"%s\", lost \"%s\"\n", lost_clitic[clitic_key[i]], kv[1], kv[2]
    }
    exit nloss["enclitic"] + nloss["other"] + nunmatched + nstray > 0
}

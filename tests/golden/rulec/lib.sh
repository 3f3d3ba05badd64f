# Helpers of the rule compiler's golden cases, sourced by their cmd files
# (". ../lib.sh" from the case folder). Each case writes its rule sets into
# $TMPDIR and runs there.

# rep TEXT COUNT: TEXT written COUNT times over.
rep() { yes "$1" | head -n "$2" | tr -d '\n'; }

# bytes_awk ARGS...: awk in the C locale, where printf "%c" writes a byte
# past 0x7f as itself (gawk in another locale writes it as UTF-8).
bytes_awk() { LC_ALL=C awk "$@"; }

# byte_alternatives FIRST: every byte from FIRST to 0xff but 0x7f, each
# escaped, as alternatives ('\!|\"|...').
byte_alternatives() {
  bytes_awk -v first="$1" 'BEGIN { for (b = first; b < 256; b++) if (b != 127) printf "%s\\%c", (b > first ? "|" : ""), b }'
}

# rule_set NAME RULES LINE...: NAME.rules holds the frame rules (of
# FINISH_WORD and DISCARD_ANALYSIS), then the lines given; NAME.index
# declares INITIAL, FINISH_WORD, DISCARD_ANALYSIS and SC3 and has the one
# block NAME.rules, of RULES rules and the two of the frame.
rule_set() {
  local name=$1 rules=$2
  shift 2
  {
    printf 'condition FINISH_WORD\n  frame  {W}*/{D}  finish_word\n'
    printf 'condition DISCARD_ANALYSIS\n  frame  {W}*/{D}  discard_analysis\n'
    printf '%s\n' "$@"
  } > "$name.rules"
  printf 'conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\nblock %s.rules %d\n' "$name" $((rules + 2)) \
    > "$name.index"
}

# compile NAME RULES OPTIONS LINE...: the rule set of rule_set, compiled
# with OPTIONS ("-o tables.cpp" writes tables). Prints "== NAME OPTIONS",
# the compiler's messages (each cut after 160 bytes: a message quotes its
# pattern), its status, and "tables written" when it wrote them.
compile() {
  local name=$1 rules=$2 options=$3
  shift 3
  rule_set "$name" "$rules" "$@"
  echo "== $name${options:+ $options}"
  rm -f tables.cpp
  # shellcheck disable=SC2086
  $RULEC "$name.index" $options 2>&1 | cut -c 1-160
  echo "status ${PIPESTATUS[0]}"
  [ ! -e tables.cpp ] || echo "tables written"
}

# shared_rule_sets: rule sets whose rows share a long line, written into the
# current folder (the golden case shared-rows and bench/rulec-files read
# them): NAME.index and NAME.rules for
#   pronoun-200   a pronoun of 32,000 steps read twice by each of 200
#                 enclitic rows, the last of which names an unknown condition
#   pronoun-1000  the same pronoun read twice by each of 1,000 rows, sound
#   do-200        a family 'do' line of 65,000 steps over 200 entries, the
#                 last a bad pattern
#   lemma-400     a literal lemma of 4,000,000 bytes on the 'do' line of a
#                 family of 400, the last entry a bad pattern (the texts of
#                 the actions pass their limit long before it)
shared_rule_sets() {
  local pronoun
  pronoun="pronoun p category=CATEGORY_PERSONAL_PRONOUN$(rep ' category=CATEGORY_ADVERB' 32000) lemma=\"yo\" word=\"me\""
  rule_set pronoun-200 200 "$pronoun" "condition SC3" \
    "$(for i in $(seq 199); do echo "  enclitic  a$i/{D}  pronoun=p@1 pronoun=p@2 complete"; done)" \
    "  enclitic  zz/{D}  pronoun=p@1 -> NOPE"
  rule_set pronoun-1000 1000 "$pronoun" "condition SC3" \
    "$(for i in $(seq 1000); do echo "  enclitic  a$i/{D}  pronoun=p@1 pronoun=p@2 complete"; done)"
  rule_set do-200 200 "condition INITIAL" "family lexicon_word 200 w" \
    "  do trail={D} lemma=match+$(rep ' category=CATEGORY_ADVERB' 65000) complete" "$(seq -f '  w%.0f,' 1 199)" "  w(x"
  rule_set lemma-400 400 "condition INITIAL" "family lexicon_word 400 w" \
    "  do trail={D} lemma=\"$(rep a 4000000)\" category=CATEGORY_ADVERB complete" "$(seq -f '  w%.0f,' 1 399)" "  w(x"
}

# listing_rule_sets: rule sets whose every line of the listing repeats a
# long text that their rules share, written into the current folder (the
# golden case listing-bound and bench/rulec-files read them):
#   list-last       a length of 1,000,000 zeros and a 1 (word=last) on the
#                   'do' line of a family of 500,000 entries
#   list-trail      a 'trail=' class of 1,000,000 bytes on a family of 20,000
#   list-condition  a condition of a name of 1,000,001 bytes, over 20,000 rows
listing_rule_sets() {
  # entries N FILE: N one-byte entries, on one line.
  entries() { { yes a, | head -n $(($1 - 1)) | paste -sd ' '; echo "  a"; } >> "$2"; }
  rule_set list-last 500000 "condition INITIAL" "family lexicon_word 500000 w" \
    "  do trail={D} word=last($(rep 0 1000000)1) complete"
  entries 500000 list-last.rules
  rule_set list-trail 20000 "condition INITIAL" "family lexicon_word 20000 w" "  do trail=[$(rep a 1000000)] complete"
  entries 20000 list-trail.rules
  local name
  name=C$(rep c 1000000)
  rule_set list-condition 20000 "condition $name"
  yes "  ending_abandon  a" | head -n 20000 >> list-condition.rules
  printf 'conditions INITIAL FINISH_WORD DISCARD_ANALYSIS %s\nblock list-condition.rules 20002\n' "$name" \
    > list-condition.index
}

# promised NAME: the figure of the compiler's promise NAME (kPromisedMemoryMB,
# kPromisedSeconds) as tools/rulec/limits.h states it, the one place it is
# written; fuzz/run reads it alike. A name it does not state is an error.
promised() {
  local limits
  limits=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../../tools/rulec/limits.h
  awk -v name="$1" '$1 == "constexpr" && $3 == name && $4 == "=" && $5 ~ /^[0-9]+;$/ { print $5 + 0; found = 1 }
    END { exit !found }' "$limits" || { echo "lib.sh: $limits states no $1" >&2; return 1; }
}

# sweep_rule_sets: for each shape of line of the format, a rule set that
# repeats it until a limit of the compiler stops it, in files of some
# 60 MiB (the files read take 64 MiB at most), written into the current
# folder (bench/rulec-files measures each; the golden case largest-shape
# compiles the one that takes the most memory):
#   sweep-rows        rule rows, "blank  a"
#   sweep-steps       rows of 60 steps each
#   sweep-texts       rows whose step carries a text of 100 bytes
#   sweep-entries     family entries, "a"
#   sweep-lemmas      entries with a lemma of their own, "a -> b"
#   sweep-trails      entries with a trailing context of their own, "a/b"
#   sweep-families    families of one entry, each with its 'do' line
#   sweep-pronouns    pronoun definitions
#   sweep-conditions  condition lines, with 65,536 conditions declared
#   sweep-blocks      block lines of the index (absent blocks)
#   sweep-comments    comment lines
#   sweep-errors      lines that are each an error
# and the largest rule set within every limit that they have shown:
#   mixed             250,000 rows "blank  a" and 24,900 rows of random
#                     40-letter words, whose automaton has some 960,000
#                     states
sweep_rule_sets() {
  local name
  for name in rows steps texts entries lemmas trails families pronouns conditions blocks comments errors; do
    sweep_rule_set "$name"
  done
  mixed_rule_set
}

# sweep_rule_set NAME: the rule set sweep-NAME of sweep_rule_sets.
sweep_rule_set() {
  local bytes=$((60 * 1024 * 1024)) many=100000000
  # fill FILE LINE: LINE over and over, to some 60 MiB.
  fill() { yes "$2" | head -c "$bytes" | sed '$d' >> "$1"; }
  case $1 in
    rows) rule_set sweep-rows $many "condition INITIAL"
      fill sweep-rows.rules "  blank  a" ;;
    steps) rule_set sweep-steps $many "condition SC3"
      fill sweep-steps.rules "  ending_complete  a  $(rep 'aux ' 60)complete" ;;
    texts) rule_set sweep-texts $many "condition SC3"
      fill sweep-texts.rules "  ending_complete  a  word=\"$(rep x 100)\" complete" ;;
    # Families whose kinds lay out the fewest steps of their own: a blank
    # rule one, an ending chain one and its entry's lemma.
    entries) rule_set sweep-entries $many "condition INITIAL" "family blank $many w" "  do"
      fill sweep-entries.rules "  a," ;;
    lemmas) rule_set sweep-lemmas $many "condition SC3" "family ending_chain $many w" "  do -> SC3"
      fill sweep-lemmas.rules "  a -> b," ;;
    trails) rule_set sweep-trails $many "condition INITIAL" "family blank $many w" "  do"
      fill sweep-trails.rules "  a/b," ;;
    families) rule_set sweep-families $many "condition INITIAL"
      yes $'family lexicon_word 1 w\n  do trail={D} lemma=match+ category=CATEGORY_ADVERB complete\n  a\n' |
        head -c "$bytes" >> sweep-families.rules ;;
    pronouns) rule_set sweep-pronouns $many
      seq -f "pronoun p%.0f category=CATEGORY_ADVERB" 1 3000000 | head -c "$bytes" | sed '$d' >> sweep-pronouns.rules ;;
    conditions) rule_set sweep-conditions $many
      fill sweep-conditions.rules "condition SC3"
      sed -i 's/ SC3$/ SC3-SC65535/' sweep-conditions.index ;;
    blocks) { printf 'conditions INITIAL FINISH_WORD DISCARD_ANALYSIS SC3\n'
        seq -f "block f%.0f 0 absent" 1 3000000 | head -c "$bytes" | sed '$d'; } > sweep-blocks.index ;;
    comments) rule_set sweep-comments $many
      fill sweep-comments.rules "# a comment" ;;
    errors) rule_set sweep-errors $many
      fill sweep-errors.rules "x" ;;
  esac
}

# mixed_rule_set: the rule set "mixed" of sweep_rule_sets.
mixed_rule_set() {
  rule_set mixed 274900 "condition INITIAL"
  yes "  blank  a" | head -n 250000 >> mixed.rules
  # Words of a Park-Miller generator, the same in any awk.
  awk 'BEGIN { x = 1; for (i = 0; i < 24900; i++) { w = ""
         for (k = 0; k < 40; k++) { x = (x * 16807) % 2147483647; w = w substr("abcdefghijklmnopqrstuvwxyz", x % 26 + 1, 1) }
         print "  immediate  " w "/{D}  word=match return" } }' >> mixed.rules
}

# automaton_rule_sets: rule sets whose automaton or class is large for
# their bytes, written into the current folder (bench/rulec-files measures
# each; the golden case automaton-memory refuses the first two and compiles
# the class):
#   many-classes      a rule whose alternatives give nearly every byte a
#                     class of its own, then one of 2,090,000 '.' (4.2 MB):
#                     the start state moves on each of its 2,090,000 pattern
#                     states by some 220 classes
#   distinct-classes  an alternative of 2,000,000 classes '[^wxyz]', no two
#                     alike (16 MB)
#   big-class         one class of 21,000,000 ranges '!-\xff' (63 MB)
# and chain_rule_set.
automaton_rule_sets() {
  many_classes_rule_set
  distinct_classes_rule_set
  big_class_rule_set
}

# many_classes_rule_set: the rule set many-classes of automaton_rule_sets.
many_classes_rule_set() {
  local bytes
  # Every byte of a line but the blank, the tab and the control bytes, each
  # escaped, as alternatives: upper-case letters are those of lower case.
  bytes=$(byte_alternatives 33)
  rule_set many-classes 2 "condition INITIAL" "  blank  ($bytes)x" "  blank  $(rep '.|' 2089999)."
}

# distinct_classes_rule_set: the rule set distinct-classes of
# automaton_rule_sets. The classes leave out four bytes each, of 192 that a
# class reads as themselves (the lower-case letters, digits, punctuation
# but ']', '\', '-' and '^', and the bytes from 0x80).
distinct_classes_rule_set() {
  rule_set distinct-classes 1 "condition INITIAL"
  bytes_awk 'BEGIN {
    for (b = 33; b < 256; b++)
      if (b != 127 && (b < 65 || b > 90) && b != 93 && b != 92 && b != 45 && b != 94) c[n++] = sprintf("%c", b)
    printf "  blank  "
    for (i = 0; i < n && k < 2000000; i++) for (j = i + 1; j < n && k < 2000000; j++)
      for (l = j + 1; l < n && k < 2000000; l++) for (m = l + 1; m < n && k < 2000000; m++)
        printf "%s[^%s%s%s%s]", (k++ ? "|" : ""), c[i], c[j], c[l], c[m]
    print ""
  }' >> distinct-classes.rules
}

# big_class_rule_set: the rule set big-class of automaton_rule_sets.
big_class_rule_set() {
  rule_set big-class 1 "condition INITIAL"
  { printf '  blank  ['; rep "$(rep $'!-\xff' 1000)" 21000; printf ']\n'; } >> big-class.rules
}

# distinct_rows_rule_set ROWS: distinct-ROWS, a rule that gives each of 36
# letters and digits a class, and a pattern of ROWS classes then 'q*', each
# class of 'a', 'b' and 3 to 10 more of the 34 others, no two alike: the
# automaton has a row of new classes for each, which the first fit of the
# packing searched for from a free slot near the front of the comb to its
# end.
distinct_rows_rule_set() {
  local letters=abcdefghijklmnopqrstuvwxyz0123456789
  rule_set "distinct-$1" 2 "condition INITIAL" "  blank  $(sed 's/./&|/g; s/|$//' <<< "$letters")"
  # Classes of a Park-Miller generator, the same in any awk.
  awk -v rows="$1" -v letters="$letters" 'BEGIN {
    x = 1; printf "  blank  "
    while (n < rows) {
      x = (x * 16807) % 2147483647; k = 3 + x % 8
      for (i = 0; i < 34; i++) { pick[i] = i; chosen[i] = 0 }
      for (i = 0; i < k; i++) {
        x = (x * 16807) % 2147483647; j = i + x % (34 - i)
        t = pick[i]; pick[i] = pick[j]; pick[j] = t; chosen[pick[i]] = 1
      }
      c = "ab"
      for (i = 0; i < 34; i++) if (chosen[i]) c = c substr(letters, i + 3, 1)
      if (c in seen) continue
      seen[c] = 1; n++; printf "[%s]", c
    }
    print "q*"
  }' >> "distinct-$1.rules"
}

# chain_rule_set LENGTH: chain-LENGTH, a rule that gives a, b, c and d a
# class each, and a chain of LENGTH '[abd]' then 'q*': the row of each state
# of the chain takes the slots of a, b and d and leaves that of c free, which
# no later row can take.
chain_rule_set() {
  rule_set "chain-$1" 2 "condition INITIAL" "  blank  a|b|c|d" "  blank  $(rep '[abd]' "$1")q*"
}

# lemmas_rule_set: lemmas, three rules with lemmas of 5,000,000 bytes each,
# whose tables take some 61 MB (the golden case output-memory writes them
# under limits of address space, bench/rulec-files measures them).
lemmas_rule_set() {
  local i
  rule_set lemmas 3 "condition SC3"
  for i in 0 1 2; do
    printf '  ending_complete  x%d  lemma="' $i
    head -c 5000000 /dev/zero | tr '\0' "\\$(printf '%03o' $((0xfd + i)))"
    printf '"  complete\n'
  done >> lemmas.rules
}

# wide_rows_rule_set: wide-rows, a rule whose alternatives give every byte
# from the blank to 0xff but 0x7f a class of its own, then a pattern of
# 130,000 classes of the same 28 bytes and 'q*': rows of 28 transitions, no
# two of which pack within 197 slots, and tables of some 348 MB (4 MB of
# rules; bench/rulec-files measures them).
wide_rows_rule_set() {
  local bytes class
  bytes=$(byte_alternatives 32)
  class=$(bytes_awk 'BEGIN { printf "[\\ "; for (b = 33; b < 47; b++) printf "%c", b
    n = split("60 106 120 129 143 157 171 185 199 213 227 241 255", o, " "); for (i = 1; i <= n; i++) printf "%c", o[i]
    printf "]" }')
  rule_set wide-rows 2 "condition INITIAL" "  blank  ($bytes)z" "  blank  $(rep "$class" 130000)q*"
}

# requires_rule_set: requires, a family of 130 entries whose 'do' line
# requires one of two categories 10,000 times: each requirement is an end
# of the action (the analysis abandoned), which the check that the scanner
# ends reads for each entry (some 200 MiB; bench/rulec-files measures it).
requires_rule_set() {
  rule_set requires 130 "condition INITIAL" "family lexicon_stem 130 w" \
    "  do$(rep ' require(category=CATEGORY_VERB|category=CATEGORY_ADVERB)' 10000) -> SC3" \
    "  $(seq -f 'w%.0f' 1 130 | paste -sd ',' | sed 's/,/, /g')"
}


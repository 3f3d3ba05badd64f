# Helpers of the rule compiler's golden cases, sourced by their cmd files
# (". ../lib.sh" from the case folder). Each case writes its rule sets into
# $TMPDIR and runs there.

# rep TEXT COUNT: TEXT written COUNT times over.
rep() { yes "$1" | head -n "$2" | tr -d '\n'; }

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
#                 family of 400, the last entry a bad pattern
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

# promised NAME: the figure of the compiler's promise NAME (kPromisedMemoryMB,
# kPromisedSeconds) as tools/rulec/limits.h states it, the one place it is
# written; fuzz/run reads it alike. A name it does not state is an error.
promised() {
  local limits
  limits=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../../tools/rulec/limits.h
  awk -v name="$1" '$1 == "constexpr" && $3 == name && $4 == "=" && $5 ~ /^[0-9]+;$/ { print $5 + 0; found = 1 }
    END { exit !found }' "$limits" || { echo "lib.sh: $limits states no $1" >&2; return 1; }
}

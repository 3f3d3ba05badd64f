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

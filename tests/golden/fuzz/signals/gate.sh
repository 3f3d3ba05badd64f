# The gate of the signals case, sourced by the commands it stands in front
# of. gate NAME ARGS...: when the case has armed NAME ($TMPDIR/gate/NAME
# holds a pattern that " ARGS " must match, and on a second line words
# such as "ignoring", or nothing), the first such call takes the arming,
# marks its moment in $TMPDIR/gate/NAME.at, which it gives the process id
# of its caller, and reads a line from the FIFO $TMPDIR/gate/open,
# ignoring SIGINT, SIGTERM and SIGHUP meanwhile only with "ignoring"; any
# other call passes.
gate() {
  gate_name=$1
  shift
  [ -f "$TMPDIR/gate/$gate_name" ] || return 0
  { read -r gate_pattern; read -r gate_how; } < "$TMPDIR/gate/$gate_name"
  # shellcheck disable=SC2254
  case " $* " in $gate_pattern) ;; *) return 0 ;; esac
  mv "$TMPDIR/gate/$gate_name" "$TMPDIR/gate/$gate_name.taken" 2> /dev/null || return 0
  case " $gate_how " in *" ignoring "*) trap '' INT TERM HUP ;; esac
  echo "$PPID" > "$TMPDIR/gate/$gate_name.at"
  read -r gate_line < "$TMPDIR/gate/open"
}

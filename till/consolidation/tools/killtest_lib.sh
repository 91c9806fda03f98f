# killtest_lib.sh: what the kill scripts share (sourced, not run): a command killed at a random point
# and the site of a master till. The caller sets `kills` to 0 first.

# Runs a command in the background and kills it with -9 after a random time of up to `max` ms (unless
# it ended before); each kill adds one to `kills`.
cut() {
  max="$1"; shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  ms=$(awk -v seed="$(od -An -N4 -tu4 /dev/urandom)" -v max="$max" 'BEGIN { srand(seed); printf "%d", rand() * max }')
  sleep "$(awk -v ms="$ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  if kill -9 "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  wait "$pid" 2>/dev/null || true
}

# A site below ROOT whose trading day is started as till TILL, with the system row naming till 1 the
# master of TILLS tills: killtest_site CONSOLTOOL BRENLOQUERY ROOT TILL TILLS [SQL...] (each SQL run on
# the configuration database after).
killtest_site() {
  kc="$1" kq="$2" kroot="$3" ktill="$4" ktills="$5"; shift 5
  "$kc" --root "$kroot" --till "$ktill" startday >/dev/null
  "$kq" --root "$kroot" --db BRENLODB81 \
    "IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END" >/dev/null
  "$kq" --root "$kroot" --db BRENLODB81 "UPDATE CfgSys SET Master=1, EowDay=9, TillLow=1, Tills=$ktills" >/dev/null
  for ksql in "$@"; do "$kq" --root "$kroot" --db BRENLODB81 "$ksql" >/dev/null; done
}

# The options every kill script takes, over the defaults the caller set (BIN, KILLS or SECONDS_TO_RUN,
# KEEP=0) and its `usage` function: killtest_options "$@".
killtest_options() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --help|-h) usage; exit 0 ;;
      --bin) BIN="$2"; shift 2 ;;
      --kills) KILLS="$2"; shift 2 ;;
      --seconds) SECONDS_TO_RUN="$2"; shift 2 ;;
      --keep) KEEP=1; shift ;;
      *) usage >&2; exit 2 ;;
    esac
  done
}

# Stops the script (status 2) unless every program it runs is built: killtest_built SCRIPT PROGRAM...
killtest_built() {
  kname="$1"; shift
  for kp in "$@"; do [ -x "$kp" ] || { echo "$kname: $kp is not built" >&2; exit 2; }; done
}

# The site of a script that needs one master till: SITE (removed at the end unless KEEP is 1, when its
# folder is printed), M the options that name it for till 1, and every box answered No.
killtest_master_site() {
  SITE=$(mktemp -d)
  if [ "$KEEP" = 1 ]; then echo "site: $SITE"; else trap 'rm -rf "$SITE"' EXIT; fi
  M="--root $SITE --till 1"
  export BRENLO_ANSWER=no
}

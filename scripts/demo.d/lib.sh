# What the scenes of scripts/demo share; sourced by each scene (scripts/demo.d/NAME), which then names the
# targets it runs with demo_build. Environment:
#   BUILD_DIR     the build folder (default build/demo; the speed scene's build/demo-bench); JOBS its jobs
#   DEMO_BUILT    a build folder whose targets are built already (the tests' own): the scene runs its
#                 programs from there and builds nothing
#   BRENLO_ROOT   the demo site of the till and manager scenes (default ./site)
#   DEMO_PORT     the first of the scene's own ten loopback ports (default: the scene's in the table below)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
demo_scene="$(basename "$0")"

# What a scene started or made is ended or removed when it ends, however it ends (its last line, a failed
# command, Ctrl+C or a kill): "at_end COMMAND" runs COMMAND then, the last given first.
demo_ends=()
at_end() { demo_ends+=("$1"); }
demo_end() {
  local i
  for ((i = ${#demo_ends[@]} - 1; i >= 0; i--)); do eval "${demo_ends[i]}" || true; done
}
trap demo_end EXIT

# With a display (scripts/demo --display gives one under Xvfb where there is none) what a scene shows is
# drawn on it: the programs it shows take the display's Qt platform (the tools' own default is offscreen).
# Its headless steps ask for offscreen themselves.
display=""
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  display=1
  if [ -z "${QT_QPA_PLATFORM:-}" ]; then
    QT_QPA_PLATFORM=xcb
    [ -z "${DISPLAY:-}" ] && QT_QPA_PLATFORM=wayland
    export QT_QPA_PLATFORM
  fi
fi

# Every scene listens on loopback ports of its own, so that scenes (and their tests) run side by side:
# ten from its base in this table (DEMO_PORT overrides it); "demo_port N" is the base + N. The inter-till
# network of the tills a scene starts is on its base (BRENLO_NETPORT). The demo till and the manager on
# ./site keep the site's own port, as they run together. A stand-in printer listens on port 9100 of a
# loopback address no other scene uses.
case "$demo_scene" in
  till|manager|catalogue) demo_base="" ;;
  accounts) demo_base=2600 ;;  backoffice) demo_base=2610 ;; canteen) demo_base=2620 ;;  card) demo_base=2630 ;;
  customers) demo_base=2640 ;; datamon) demo_base=2650 ;;    day) demo_base=2660 ;;      devices) demo_base=2670 ;;
  hotel) demo_base=2680 ;;     journal) demo_base=2690 ;;    loyalty) demo_base=2700 ;;  network) demo_base=2720 ;;
  oldload) demo_base=2730 ;;   print) demo_base=2740 ;;      remote) demo_base=2750 ;;   sale) demo_base=2760 ;;
  screen) demo_base=2770 ;;    server) demo_base=2780 ;;     site) demo_base=2790 ;;     speed) demo_base=2800 ;;
  split) demo_base=2810 ;;     stock) demo_base=2820 ;;      tables) demo_base=2830 ;;   messages) demo_base=2840 ;;
  counter) demo_base=2850 ;;   transfer) demo_base=2860 ;;   paytable) demo_base=2870 ;;
  handheld) demo_base=2880 ;;   loyaltyhost) demo_base=2890 ;;
  attendance) demo_base=2950 ;; contactless) demo_base=2960 ;;
  # A scene not in the table yet: ten ports from 3000 up chosen by its name (give it a line above).
  *) demo_base=$((3000 + $(printf %s "$demo_scene" | cksum | cut -d' ' -f1) % 500 * 10)) ;;
esac
demo_base="${DEMO_PORT:-$demo_base}"
demo_port() { echo $((demo_base + ${1:-0})); }
# The scene's own loopback addresses $demo_net.1 to .254 (its base port in the middle two numbers).
demo_net="127.$((${demo_base:-0} / 256)).$((${demo_base:-0} % 256))"
[ -z "$demo_base" ] || export BRENLO_NETPORT="$demo_base"
# A port of the scene's that another program holds (another run of the same scene, by someone else too)
# ends the scene at once, saying so, rather than letting its tills miss each other's packets.
demo_ports_free() {
  python3 - "$demo_base" "$demo_scene" <<'PY'
import socket, sys
base, scene = int(sys.argv[1]), sys.argv[2]
for port in range(base, base + 10):
    for kind in (socket.SOCK_DGRAM, socket.SOCK_STREAM):
        s = socket.socket(socket.AF_INET, kind)
        if kind == socket.SOCK_STREAM:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("", port))
        except OSError as e:
            sys.exit("scripts/demo %s: port %d (%s) is taken by another program (%s), another run of this "
                     "scene perhaps; DEMO_PORT=N runs it on ports N to N+9"
                     % (scene, port, "UDP" if kind == socket.SOCK_DGRAM else "TCP", e.strerror))
        finally:
            s.close()
PY
}
[ -z "$demo_base" ] || demo_ports_free

# Builds the targets named (only those) in the scene's build folder; with --bench first, the benchmarks,
# fully optimised, in a folder of their own. With DEMO_BUILT the targets are looked for there instead.
demo_build() {
  local config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  build="${BUILD_DIR:-build/demo}"
  if [ "${1:-}" = --bench ]; then
    shift
    build="${BUILD_DIR:-build/demo-bench}" config=(-DCMAKE_BUILD_TYPE=Release -DBRENLO_BENCH=ON)
  fi
  if [ -n "${DEMO_BUILT:-}" ]; then
    build="$DEMO_BUILT"
    local t missing=()
    for t in "$@"; do
      [ -e "$build/bin/$t" ] || [ -e "$build/bin/$t.so" ] || [ -n "$(find "$build" -maxdepth 2 -name "lib$t.*" -print -quit)" ] || missing+=("$t")
    done
    [ ${#missing[@]} -eq 0 ] || { echo "Not built in $build: ${missing[*]}" >&2; exit 1; }
    return 0
  fi
  . scripts/packages.sh
  brenlo_install_packages
  cmake -S . -B "$build" -G Ninja "${config[@]}" -DCMAKE_UNITY_BUILD=ON >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@"
}

export BRENLO_ROOT="${BRENLO_ROOT:-$PWD/site}"
# Without a display the till takes the answers to its questions from here (the demo data offer: yes).
export BRENLO_ANSWER="${BRENLO_ANSWER:-yes}"

# A log's new lines: "mark=$(lines_of FILE)" before, then "since FILE $mark" prints what came after.
lines_of() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
since() { tail -n "+$(($2 + 1))" "$1" 2>/dev/null || true; }

# The demo site under BRENLO_ROOT, for the scenes that show it: DEMO.SQL is loaded when the till creates
# its databases (a root without a configuration database is offered it); the screen-definition file and
# the floor plans are what the touch screen shows. A file the site already has is kept. Sets $data.
demo_site() {
  local f name have floors
  mkdir -p "$BRENLO_ROOT"
  # Folder and file names are matched without regard to case, as the till does.
  data="$(find "$BRENLO_ROOT" -mindepth 1 -maxdepth 1 -type d -iname data -print -quit)"
  data="${data:-$BRENLO_ROOT/Data}"
  mkdir -p "$data"
  for f in scripts/demo-site/*; do
    name="$(basename "$f")"
    have="$(find "$data" -mindepth 1 -maxdepth 1 -iname "$name" -print -quit)"
    if [ -z "$have" ]; then
      cp "$f" "$data/$name"
    elif ! cmp -s "$f" "$have"; then
      echo "Keeping $have (differs from $f)"
    fi
  done
  # The demo till's settings file (scripts/demo-site/Orvant.INI) in its own folder, unless it has one.
  if [ -z "$(find "$data" -mindepth 2 -maxdepth 2 -ipath '*/till001/orvant.ini' -print -quit)" ]; then
    mkdir -p "$data/Till001"
    cp scripts/demo-site/Orvant.INI "$data/Till001/Orvant.INI"
  fi
  # The floor plans of the floor view, below the root's "Floors" (a plan the site already has is kept).
  floors="$(find "$BRENLO_ROOT" -mindepth 1 -maxdepth 1 -type d -iname floors -print -quit)"
  floors="${floors:-$BRENLO_ROOT/Floors}"
  mkdir -p "$floors"
  for f in scripts/demo-floors/*; do
    [ -n "$(find "$floors" -mindepth 1 -maxdepth 1 -iname "$(basename "$f")" -print -quit)" ] || cp "$f" "$floors/"
  done
}

# A site of its own for a scene that leaves ./site and a till running on it alone: the demo site's files
# and new databases with its rows, in a new temporary folder (each scene removes it at its end). Its
# printers are at $demo_net.2 and .3, the scene's own loopback addresses, not the demo till's.
own_site() {
  local dir
  dir="$(mktemp -d)"
  mkdir -p "$dir/Data"
  cp scripts/demo-site/* "$dir/Data/"
  [ -z "$demo_base" ] ||
    sed -i "s/'127\.0\.0\.\([23]\)'/'$demo_net.\1'/" "$dir/Data/DEMO.SQL"
  printf '' | QT_QPA_PLATFORM=offscreen "$build/bin/tillscript" --root "$dir" --new /dev/stdin >/dev/null
  echo "$dir"
}

# What a printer received, as text: its ESC/POS commands left out, the pound sign of its code page shown.
printed() {
  python3 -c 'import re, sys
d = sys.stdin.buffer.read()
d = re.sub(rb"\x10\x04.|\x1dV[AB].|\x1b@|[\x1b\x1d].{2}", b"", d, flags=re.S)
sys.stdout.write(re.sub(r"[\x00-\x09\x0b-\x1f]", "", d.decode("cp437")))' | sed '/^ *$/d'
}
# A stand-in ESC/POS printer on ADDRESS port 9100 in the background until it is ended: it answers every
# status request (DLE EOT n) "ready" and appends everything else to FILE (with "requests" as a third
# argument the requests too, where they came).
printer() {
  python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind((sys.argv[1], 9100))
except OSError as e:
    sys.exit("No stand-in printer on %s: port 9100 is taken (%s)" % (sys.argv[1], e.strerror))
s.listen(4)
keep = sys.argv[3:] == ["requests"]
with open(sys.argv[2], "ab", buffering=0) as out:
    while True:
        c, _ = s.accept()
        with c:
            while True:
                try:
                    d = c.recv(4096)
                except OSError:
                    break
                if not d:
                    break
                kept, i = bytearray(), 0
                while i < len(d):
                    if d[i:i + 2] == b"\x10\x04":
                        c.sendall(b"\x12")
                        if keep:
                            kept += d[i:i + 3]
                        i += 3
                    else:
                        kept.append(d[i])
                        i += 1
                out.write(kept)' "$@" &
}

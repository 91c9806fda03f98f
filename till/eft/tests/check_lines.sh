# Sourced by the eftdrive tests: "check NAME FILES LINES" looks for each line of LINES (separated by ;)
# in the files FILES and notes a missing one in $dir/failed, printing it.
check() {
  name=$1; files=$2
  echo "$3" | tr ';' '\n' | while read -r line; do
    [ -z "$line" ] && continue
    cat $files | grep -aqF -- "$line" || { echo "$name: missing: $line"; echo x >> "$dir/failed"; }
  done
}

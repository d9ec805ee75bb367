#!/usr/bin/env bash
# Lets `apt-get source` work: adds deb-src entries for exactly the Debian mirrors and suites the
# machine's apt sources already name (the web build's libraries come from Debian's source packages),
# then refreshes the lists. Does nothing when such entries are there. Needs root.
#   scripts/web-sources.sh [--check]     --check: exit 1 when there are none, change nothing
set -euo pipefail
list_dir=/etc/apt/sources.list.d
ours_822=$list_dir/askisi-deb-src.sources
ours_list=$list_dir/askisi-deb-src.list

have_src() {
  grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list "$list_dir"/*.list \
    "$list_dir"/*.sources 2>/dev/null
}

if have_src; then exit 0; fi
if [ "${1:-}" = "--check" ]; then
  echo "web-sources: no deb-src entry in the apt sources" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "web-sources: apt-get source needs deb-src entries; as root run: bash $0" >&2
  exit 1
fi

# deb822 files (Debian 12's default, /etc/apt/sources.list.d/debian.sources): each stanza of type
# deb again as deb-src. Only files that apt reads (*.sources) and stanzas naming a Debian mirror.
: >"$ours_822.new"
for f in "$list_dir"/*.sources; do
  [ -f "$f" ] && [ "$f" != "$ours_822" ] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && /(^|\n)URIs:[^\n]*debian/ {
         gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$ours_822.new"
done
# One-line entries (/etc/apt/sources.list and *.list).
: >"$ours_list.new"
for f in /etc/apt/sources.list "$list_dir"/*.list; do
  [ -f "$f" ] && [ "$f" != "$ours_list" ] || continue
  sed -nE 's/^[[:space:]]*deb([[:space:]]+\[[^]]*\])?[[:space:]]+(\S*debian\S*)[[:space:]]+(.*)$/deb-src\1 \2 \3/p' "$f" \
    >>"$ours_list.new"
done
for f in "$ours_822" "$ours_list"; do
  if [ -s "$f.new" ]; then mv "$f.new" "$f"; else rm -f "$f.new"; fi
done
if ! have_src; then
  echo "web-sources: found no Debian mirror in the apt sources to add deb-src entries for" >&2
  exit 1
fi
echo "web-sources: added deb-src entries: $(ls "$ours_822" "$ours_list" 2>/dev/null | tr '\n' ' ')"
DEBIAN_FRONTEND=noninteractive apt-get -o Acquire::Retries=3 update -qq

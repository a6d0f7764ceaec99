#!/usr/bin/env bash
# Taking the gateways' answers over IMAP through a slow link: a Dovecot (tests/dovecot_server.py)
# whose INBOX holds N answers of 20 KB to the letters of a sent.log and a fifth as many other
# letters, reached through delay_relay.py (DELAY_MS each way). The program's own taking of
# answers (reply_fetch_bench), Python's imaplib fetching the same answers one by one with
# BODY.PEEK, and fetchmail keeping every letter on the server and handing each to an MDA that
# writes it into a folder, in one run: round trips (the client's turns the relay counted; after
# login: from the mailbox's selection on) and seconds.
# Usage: bench/imap_fetch.sh [ANSWERS] [DELAY_MS]   (default 200, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-200} delay=${2:-100}
source "$root/bench/peers.sh"
build_dispatch_bench "$root" reply_fetch_bench

work=$(mktemp -d)
chmod 755 "$work"
first_line() {  # file: the port a helper printed
  for _ in $(seq 300); do [ -s "$1" ] && break; sleep 0.1; done
  head -n 1 "$1"
}
/usr/bin/python3 "$root/tests/dovecot_server.py" --dir "$work/dovecot" >"$work/server.port" &
server_pid=$!
trap 'kill $server_pid ${relay_pid:-} 2>/dev/null; wait $server_pid 2>/dev/null; rm -rf "$work"' EXIT
server_port=$(first_line "$work/server.port")

# The sent.log and the mailbox: each answer refers to its request as a gateway's reply does.
/usr/bin/python3 - "$work" "$n" <<'PY'
import os, sys
work, n = sys.argv[1], int(sys.argv[2])
mail = os.path.join(work, "dovecot", "mail")
date = "Sun, 13 Dec 2026 07:%02d:00 +0000"
with open(os.path.join(work, "sent.log"), "w", newline="") as log:
    for i in range(n):
        log.write("%s\t<request%d@example.org>\trobot@gateway.example\thttp://example.com/page%d.html\r\n" % (date % (i % 60), i, i))
def drop(i, text):
    name = "17000%05d.M%dP1.bench" % (i, i)
    with open(os.path.join(mail, "tmp", name), "w", newline="") as f:
        f.write(text)
    os.rename(os.path.join(mail, "tmp", name), os.path.join(mail, "new", name))
line = "<p>" + "x" * 72 + "</p>\r\n"
for i in range(n + n // 5):
    if i < n:
        head = "From: robot@gateway.example\r\nTo: user@example.org\r\nSubject: Re: http://example.com/page%d.html\r\n" \
               "In-Reply-To: <request%d@example.org>\r\nDate: Sun, 13 Dec 2026 08:00:00 +0000\r\n" \
               "Content-Type: text/html; charset=utf-8\r\n\r\n" % (i, i)
    else:
        head = "From: friend@example.org\r\nTo: user@example.org\r\nSubject: news %d\r\n" \
               "Date: Sun, 13 Dec 2026 08:00:00 +0000\r\n\r\n" % i
    body = head
    while len(body) < 20 * 1024:
        body += line
    drop(i, body)
PY

/usr/bin/python3 "$root/bench/delay_relay.py" "$server_port" "$delay" "$work/turns" >"$work/relay.port" &
relay_pid=$!
port=$(first_line "$work/relay.port")
rtt=$(awk -v d="$delay" 'BEGIN { print 2 * d / 1000 }')

# Each client's turns since the last call: all of them, and those from the selection of the
# mailbox on (the goal counts the round trips after login).
turns_seen=0
turns() {
  touch "$work/turns"
  local all after
  all=$(tail -n +$((turns_seen + 1)) "$work/turns")
  turns_seen=$(wc -l <"$work/turns")
  after=$(awk -F'\t' 'tolower($2) ~ /^[^ ]+ (select|examine) / { on = 1 } on { n++ } END { print n + 0 }' <<<"$all")
  echo "$(grep -c . <<<"$all") $after"
}
printf '%-44s %8s %8s %11s %8s\n' "client ($n answers of 20 KB, round trip $(awk -v r="$rtt" 'BEGIN { print r * 1000 }') ms)" \
  letters seconds "round trips" "after login"
report() {  # name letters seconds
  read -r all after < <(turns)
  printf '%-44s %8s %8.2f %11s %8s\n' "$1" "$2" "$3" "$all" "$after"
}

line=$("$root/build/bench/bench/reply_fetch_bench" "$port" "$work/sent.log")
report "quillpost, TakeReplies" "$(sed -E 's/^quillpost: ([0-9]+) answers.*/\1/' <<<"$line")" \
  "$(sed -E 's/.* in ([0-9.]+) s$/\1/' <<<"$line")"

# imaplib as a script would write it: the answers found by searching, then each fetched alone.
line=$(/usr/bin/python3 - "$port" <<'PY'
import imaplib, sys, time
start = time.monotonic()
m = imaplib.IMAP4("127.0.0.1", int(sys.argv[1]))
m.login("user", "secret")
m.select("INBOX", readonly=True)
_, found = m.uid("SEARCH", None, "FROM", "robot@gateway.example")
taken = 0
for uid in found[0].split():
    _, data = m.uid("FETCH", uid, "(BODY.PEEK[])")
    taken += 1
m.logout()
print(taken, time.monotonic() - start)
PY
)
report "python imaplib, one by one" ${line}

# fetchmail takes every letter of the INBOX (it cannot tell the answers from the rest).
mkdir -p "$work/fetchmail/out"
printf '#!/bin/sh\ncat >"$(mktemp %s/out/XXXXXXXX)"\n' "$work/fetchmail" >"$work/fetchmail/mda"
chmod 755 "$work/fetchmail/mda"
printf 'poll 127.0.0.1 protocol IMAP port %s user "user" password "secret" keep fetchall no sslcertck mda "%s"\n' \
  "$port" "$work/fetchmail/mda" >"$work/fetchmail/rc"
chmod 600 "$work/fetchmail/rc"
start=$(date +%s.%N)
HOME=$work/fetchmail fetchmail --fetchmailrc "$work/fetchmail/rc" --nosyslog --silent --idfile "$work/fetchmail/ids" \
  --pidfile "$work/fetchmail/pid" 2>"$work/fetchmail/log" || true
end=$(date +%s.%N)
report "fetchmail --keep, every letter to an MDA" "$(ls "$work/fetchmail/out" | wc -l)" \
  "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')"
if [ "$(ls "$work/fetchmail/out" | wc -l)" = 0 ]; then sed 's/^/  fetchmail: /' "$work/fetchmail/log" | tail -n 5; fi

#!/usr/bin/python3
"""Debian's Dovecot on loopback for the tests: a real IMAP and POP3 server with a folder of its own.

Writes its configuration into DIR and runs dovecot in the foreground with it. Prints the IMAP
port and the POP3 port, one a line, then serves until ended (SIGTERM). Everything it keeps is
inside DIR:
  DIR/dovecot.conf  the configuration
  DIR/passwd        the one user and the password
  DIR/mail/         the user's INBOX, a maildir (new/, cur/, tmp/): the tests drop letters here
  DIR/log/          dovecot's log; DIR/run and DIR/state its sockets and state

  --user USER:PASS    the user (default "user:secret")
  --mechanisms LIST   the SASL mechanisms offered (default "plain login"; with "login" alone,
                      IMAP's LOGIN command and POP3's USER and PASS are the ways in)
  --tls               offer STARTTLS with a certificate made here with openssl; logging in
                      without it stays allowed, so a client's own refusal is what a test sees

Needs root (dovecot's master runs as root and drops to its users: the login processes to
dovenull, the mail processes to nobody, who owns the maildir).
"""
import argparse
import ctypes
import os
import pwd
import re
import signal
import socket
import subprocess
import sys
import time

DOVECOT = "/usr/sbin/dovecot"
MAIL_USER = "nobody"
PR_SET_PDEATHSIG = 1
libc = ctypes.CDLL(None, use_errno=True)


def on_parent_death():
    # Should this program be killed outright, dovecot goes with it and frees the ports.
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--user", default="user:secret")
    p.add_argument("--mechanisms", default="plain login")
    p.add_argument("--tls", action="store_true")
    o = p.parse_args()
    if ":" not in o.user or re.search(r"[\r\n]", o.user):
        p.error("--user takes USER:PASS on one line")
    if re.search(r"\s", os.path.abspath(o.dir)):
        p.error("the folder's path must have no white space")
    return o


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_certificate(folder):
    cert, key = os.path.join(folder, "tls", "cert.pem"), os.path.join(folder, "tls", "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                    "-keyout", key, "-out", cert], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def configuration(o, folder, ports, tls):
    lines = [
        "# Written by tests/dovecot_server.py for one test; removed with its folder.",
        "protocols = imap pop3",
        "listen = 127.0.0.1",
        "base_dir = %s/run" % folder,
        "state_dir = %s/state" % folder,
        "log_path = %s/log/dovecot.log" % folder,
        "default_internal_user = dovecot",
        "default_internal_group = dovecot",
        "default_login_user = dovenull",
        "auth_mechanisms = %s" % o.mechanisms,
        "disable_plaintext_auth = no",
        # A wrong password is answered at once, not after the usual pause.
        "auth_failure_delay = 0",
        "mail_location = maildir:%s/mail" % folder,
        "pop3_uidl_format = %08Xu%08Xv",
        "passdb {", "  driver = passwd-file", "  args = scheme=PLAIN username_format=%%u %s/passwd" % folder, "}",
        "userdb {", "  driver = static",
        "  args = uid=%s gid=%d home=%s/home" % (MAIL_USER, pwd.getpwnam(MAIL_USER).pw_gid, folder), "}",
        "service imap-login {", "  inet_listener imap {", "    port = %d" % ports[0], "  }",
        "  inet_listener imaps {", "    port = 0", "  }", "}",
        "service pop3-login {", "  inet_listener pop3 {", "    port = %d" % ports[1], "  }",
        "  inet_listener pop3s {", "    port = 0", "  }", "}",
    ]
    if tls:
        lines += ["ssl = yes", "ssl_cert = <%s" % tls[0], "ssl_key = <%s" % tls[1]]
    else:
        lines.append("ssl = no")
    return "\n".join(lines) + "\n"


def prepare_folder(o):
    folder = os.path.abspath(o.dir)
    for sub in ("log", "run", "state", "tls", "home", "mail", "mail/new", "mail/cur", "mail/tmp"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    os.chmod(folder, os.stat(folder).st_mode | 0o711)
    mail_user = pwd.getpwnam(MAIL_USER)
    for sub in ("home", "mail", "mail/new", "mail/cur", "mail/tmp"):
        os.chown(os.path.join(folder, sub), mail_user.pw_uid, mail_user.pw_gid)
    user, password = o.user.split(":", 1)
    with open(os.path.join(folder, "passwd"), "w") as f:
        f.write("%s:{PLAIN}%s\n" % (user, password))
    return folder


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def start(o, folder, tls):
    """dovecot listening on free ports: (process, ports); a port taken meanwhile is tried again."""
    log = os.path.join(folder, "log", "dovecot.log")
    for attempt in range(20):
        ports = [free_port(), free_port()]
        if ports[0] == ports[1]:
            continue
        conf = os.path.join(folder, "dovecot.conf")
        with open(conf, "w") as f:
            f.write(configuration(o, folder, ports, tls))
        logged = len(read(log))
        process = subprocess.Popen([DOVECOT, "-F", "-c", conf], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "log", "stderr"), "ab"),
                                   preexec_fn=on_parent_death)
        deadline = time.monotonic() + 10
        while process.poll() is None and not all(listening(p) for p in ports):
            if time.monotonic() > deadline:
                process.kill()
                process.wait()
                sys.exit("dovecot did not start listening within 10 s; see %s/log" % folder)
            time.sleep(0.02)
        if process.poll() is None:
            return process, ports
        said = read(log)[logged:] + read(os.path.join(folder, "log", "stderr"))
        if b"Address already in use" not in said:
            sys.exit("dovecot did not start (exit %s): %s" % (process.returncode, said.decode(errors="replace")))
    sys.exit("dovecot found no free port")


def main():
    o = parse()
    if os.geteuid() != 0:
        sys.exit("dovecot_server.py needs root: dovecot's master drops to the users it is given")
    folder = prepare_folder(o)
    tls = make_certificate(folder) if o.tls else None
    daemon, ports = start(o, folder, tls)

    def stop(signum, frame):
        daemon.terminate()  # the master ends its own processes first

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    sys.stdout.write("".join("%d\n" % p for p in ports))
    sys.stdout.flush()
    try:
        daemon.wait(timeout=600)
    except subprocess.TimeoutExpired:
        daemon.kill()
        daemon.wait()


if __name__ == "__main__":
    main()

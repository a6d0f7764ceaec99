"""The gateways' answers fetched from a real mailbox (Debian's Dovecot on loopback) by
"Получить ответы" (F5), over IMAP and over POP3: requests sent with a button press, a test
gateway answers them, and the answers land in "library\\" byte for byte with "index.txt" naming
their requests, while every letter stays in the mailbox with its flags. A restart fetches
nothing twice; an exit during a fetch leaves nothing half-written."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gateway import Gateway, library_documents  # noqa: E402
from harness import Dovecot, LetterServer, ProgramTest, main, wait_for  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

OTHERS = [  # the user's own mail: (flags, letter)
    ("S", b"From: friend@example.org\r\nTo: user@example.org\r\nSubject: seen\r\n"
          b"Date: Sun, 13 Dec 2026 07:50:00 +0000\r\n\r\nHello\r\n"),
    ("", b"From: news@example.com\r\nTo: user@example.org\r\nSubject: unread\r\n"
         b"Date: Sun, 13 Dec 2026 07:55:00 +0000\r\n\r\nNews\r\n.\r\n"),
    ("FS", b"From: robot@gateway.example\r\nTo: user@example.org\r\nSubject: old, flagged\r\n"
           b"Date: Sun, 13 Dec 2000 07:55:00 +0000\r\n\r\nSent before any request\r\n"),
]


class Replies(ProgramTest):
    PROTOCOL = "0"  # "INProto1": 0 IMAP, 1 POP3

    def setUp(self):
        super().setUp()
        self.letters = LetterServer()
        self.dovecot = Dovecot()
        self.gateway = Gateway(self.letters, self.dovecot)
        for flags, letter in OTHERS:
            self.dovecot.drop(letter, flags)
        self.write_settings(self.port())
        self.program.write("Buttons.ini", "[Button 1]\r\nName=Страница\r\nService=%s\r\n"
                                          "Subject=%%request%%\r\n[body 1]\r\nCount=0\r\n0=send %%request%%\r\n"
                           % "robot@gateway.example")

    def tearDown(self):
        self.letters.stop()
        self.dovecot.stop()
        super().tearDown()

    def port(self):
        return self.dovecot.pop3_port if self.PROTOCOL == "1" else self.dovecot.imap_port

    def write_settings(self, port, tls="0"):
        self.program.write("settings.ini", "[Settings]\r\nlang=1\r\nRL1=1\r\n%s[Incoming]\r\nIN1=127.0.0.1\r\nINPort1=%d\r\n"
                                           "INProto1=%s\r\nINTLS1=%s\r\nINUser1=user\r\nINPass1=secret\r\n"
                           % (self.letters.settings(), port, self.PROTOCOL, tls))

    def use_port(self, port):
        """Points the stored incoming server at another port, the program's other settings kept."""
        text = self.program.read("settings.ini").decode("cp1251")
        self.program.write("settings.ini", re.sub(r"INPort1=\d+", "INPort1=%d" % port, text))

    def status(self):
        return next((text for cls, text in self.program.texts() if cls == "msctls_statusbar32"), "")

    def request(self, *lines):
        """Sends one letter a line through request list 1 with one button press."""
        p = self.program
        self.assertEqual(p.probe("settext", "TfmMain", "Edit", "1", "\\n".join(lines)).returncode, 0)
        before = len(self.letters.received())
        self.assertEqual(p.probe("click", "TfmMain", "Страница").returncode, 0)
        self.assertTrue(wait_for(lambda: len(self.letters.received()) == before + len(lines), timeout=30))
        self.assertTrue(wait_for(lambda: self.status() == "Операция успешно завершена!", timeout=10), self.status())

    def fetch(self, expected_status):
        self.program.key("F5")
        self.assertTrue(wait_for(lambda: self.status() == expected_status, timeout=30), self.status())

    def assert_library_holds(self, answered):
        documents = library_documents(self.program.folder)
        self.assertEqual(sorted(request for request, _, _ in documents), sorted(answered))
        for request, state, files in documents:
            form, source = answered[request]
            self.assertEqual(state, "complete", request)
            if form in ("text", "html", "related"):
                self.assertEqual(files, source, form)  # the names too
            else:
                self.assertEqual(sorted(files.values()), sorted(source.values()), form)

    def assert_mailbox_unchanged(self, before):
        self.assertEqual(self.dovecot.letters(), before)

    def test_answers_are_filed_byte_for_byte_once_and_the_mailbox_stays_as_it_was(self):
        p = self.program
        p.start()
        self.request("http://text.example/", "http://html.example/", "http://related.example/")
        answered = self.gateway.answer({"http://text.example/": "text", "http://html.example/": "html",
                                        "http://related.example/": "related"})
        before = self.dovecot.letters()
        self.fetch("Получено ответов: 3")
        self.assert_library_holds(answered)
        self.assert_mailbox_unchanged(before)
        p.screenshot("replies-fetched-%s.png" % self.PROTOCOL)
        # Another run of the program takes nothing twice.
        self.assertIsNotNone(p.exit_from_menu())
        p.start()
        self.fetch("Нет новых ответов")
        self.assert_library_holds(answered)
        self.assert_mailbox_unchanged(before)

    def test_answers_split_across_letters_are_joined(self):
        p = self.program
        p.start()
        forms = {"http://zip.example/": "zip3", "http://partial.example/": "partial", "http://uu.example/": "uu2"}
        self.request(*forms)
        answered = self.gateway.answer(forms)
        before = self.dovecot.letters()
        self.fetch("Получено ответов: 3")
        self.assert_library_holds(answered)
        self.assert_mailbox_unchanged(before)

    def test_a_set_missing_a_part_is_listed_with_what_is_missing_until_it_comes(self):
        p = self.program
        p.start()
        self.request("http://missing.example/")
        answered = self.gateway.answer({"http://missing.example/": "missing"})
        self.fetch("Нет новых ответов")
        (request, state, _), = library_documents(p.folder)
        self.assertEqual(request, "http://missing.example/")
        self.assertIn("часть 2 из 3 не пришла", state)
        self.gateway.send_held()
        self.fetch("Получено ответов: 1")
        self.assert_library_holds(answered)

    def test_an_answer_over_the_limit_is_listed_with_its_size_and_fetched_when_the_user_says_so(self):
        p = self.program
        p.write("settings.ini", p.read("settings.ini").replace(b"lang=1", b"lang=1\r\nFetchMaxKB=4"))
        p.start()
        self.request("http://text.example/", "http://related.example/")
        answered = self.gateway.answer({"http://text.example/": "text", "http://related.example/": "related"})
        p.key("F5")
        box = lambda: p.probe("texts", "#32770")  # noqa: E731
        self.assertTrue(wait_for(lambda: box().returncode == 0, timeout=30), self.status())
        self.assertRegex(box().stdout.decode("utf-8", "replace"), r"http://related\.example/ \(\d+ KB\)")
        self.assertEqual(self.status(), "Получено ответов: 1")
        out = box().stdout.decode("utf-8", "replace")
        yes = [line.split("\t", 1)[1] for line in out.splitlines() if line.startswith("Button\t")][0]
        self.assertEqual(p.probe("click", "#32770", yes).returncode, 0)
        self.assertTrue(wait_for(lambda: self.status() == "Получено ответов: 1" and box().returncode != 0
                                 and len(library_documents(p.folder)) == 2, timeout=30), self.status())
        self.assert_library_holds(answered)

    def test_a_certificate_that_does_not_pass_is_trusted_by_its_fingerprint_when_the_user_says_so(self):
        p = self.program
        self.dovecot.stop()
        self.dovecot = self.gateway.dovecot = Dovecot("--tls")  # STARTTLS, a certificate of its own for "localhost"
        self.write_settings(self.port(), tls="2")
        p.start()
        self.request("http://text.example/")
        answered = self.gateway.answer({"http://text.example/": "text"})
        p.key("F5")
        box = lambda: p.probe("texts", "#32770")  # noqa: E731
        self.assertTrue(wait_for(lambda: box().returncode == 0, timeout=30), self.status())
        out = box().stdout.decode("utf-8", "replace")
        fingerprint = subprocess.run(["openssl", "x509", "-in", os.path.join(self.dovecot.folder, "tls", "cert.pem"), "-noout",
                                      "-fingerprint", "-sha256"], capture_output=True, text=True).stdout.strip().split("=", 1)[1]
        self.assertIn(fingerprint[:47], out)
        yes = [line.split("\t", 1)[1] for line in out.splitlines() if line.startswith("Button\t")][0]
        self.assertEqual(p.probe("click", "#32770", yes).returncode, 0)
        self.assertTrue(wait_for(lambda: self.status() == "Получено ответов: 1", timeout=30), self.status())
        self.assert_library_holds(answered)
        self.assertIn(("INCert1=127.0.0.1:%d:%s" % (self.port(), fingerprint)).encode(), p.read("settings.ini"))
        self.fetch("Нет новых ответов")  # trusted now: no question
        self.assertNotEqual(box().returncode, 0)

    def test_an_exit_during_a_fetch_leaves_nothing_half_written_and_loses_nothing(self):
        p = self.program
        p.start()
        self.request("http://text.example/")
        answered = self.gateway.answer({"http://text.example/": "text"})
        self.assertIsNotNone(p.exit_from_menu())
        # A mailbox that answers slowly: the exit comes while the program waits for it.
        port = self.port()
        relay = subprocess.Popen(["/usr/bin/python3", os.path.join(ROOT, "bench", "delay_relay.py"), str(port), "3000"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            self.use_port(int(relay.stdout.readline()))
            p.start()
            p.key("F5")
            self.assertTrue(wait_for(lambda: self.status().startswith("Получение ответов с 127.0.0.1"), timeout=20), self.status())
            p.probe("close", "TfmMain")
            self.assertIsNotNone(p.wait_exit())
        finally:
            relay.kill()
            relay.wait()
        written = [os.path.join(d, n) for d, _, names in os.walk(p.folder) for n in names]
        self.assertEqual([path for path in written if path.endswith(".tmp")], [])
        self.assertFalse(os.path.exists(p.path("fetched.txt")))
        self.assertEqual(library_documents(p.folder), [])
        # Nothing was lost: the next look takes it.
        self.use_port(port)
        p.start()
        self.fetch("Получено ответов: 1")
        self.assert_library_holds(answered)


class RepliesOverPop3(Replies):
    PROTOCOL = "1"


if __name__ == "__main__":
    main()

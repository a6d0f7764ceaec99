"""A test gateway: reads the request letters the test SMTP server kept and puts its answers into
the test Dovecot's mailbox (harness.Dovecot), in the forms gateways answer in. Each answer is made from source
files the test compares the program's library with, byte for byte.

Forms (one request each):
  text      the file as the letter's text (text/plain)
  html      the page as the letter's text (text/html)
  related   the page with its pictures as multipart/related, the page pointing at them by "cid:"
  zip3      the page and its pictures zipped, split into "page.zip.001".."003" as base64
            attachments of three letters ("part k of 3" in their subjects), put into the
            mailbox in the order 3, 1, 2
  partial   the whole answer letter as a message/partial set of three, out of order
  uu2       a file uuencoded, the block split over two letters
  missing   like zip3, part 2 held back until send_held()
"""
import binascii
import email.encoders
import email.policy
import email.utils
import io
import os
import random
import zipfile
from email.mime.application import MIMEApplication
from email.mime.image import MIMEImage
from email.mime.multipart import MIMEMultipart
from email.mime.nonmultipart import MIMENonMultipart
from email.mime.text import MIMEText
from email.parser import BytesParser


SENDER = "robot@gateway.example"
POLICY = email.policy.SMTP  # CR LF lines, as a mail server keeps them


def picture(seed, size=3000):
    rng = random.Random(seed)
    return b"\x89PNG\r\n\x1a\n" + bytes(rng.randrange(256) for _ in range(size))


def source_files(form, request):
    """The files the gateway answers the request with, by name."""
    page = ("<html><head><title>%s</title></head><body><p>Страница %s</p>"
            "<img src=\"pic1.png\"><img src=\"pic2.png\"></body></html>\r\n" % (request, request)).encode("utf-8")
    if form == "text":
        return {"answer.txt": ("Ответ на %s\r\n.line with a dot\r\nend\r\n" % request).encode("utf-8")}
    if form == "html":
        return {"page.html": page.replace(b"<img src=\"pic1.png\"><img src=\"pic2.png\">", b"")}
    if form == "uu2":
        return {"data.bin": picture(request, 4000)}
    return {"page.html": page, "pic1.png": picture(request + "1"), "pic2.png": picture(request + "2")}


def headers(letter, request, subject=None):
    letter["From"] = "Gateway <%s>" % SENDER
    letter["To"] = "user@example.org"
    letter["Subject"] = subject or "Re: " + request["subject"]
    letter["Date"] = email.utils.formatdate(localtime=False)
    letter["Message-ID"] = email.utils.make_msgid(domain="gateway.example")
    letter["In-Reply-To"] = request["message-id"]
    return letter


def text_part(data, subtype):
    """A UTF-8 text in base64, so its bytes come back exactly, line ends included."""
    part = MIMENonMultipart("text", subtype, charset="utf-8")
    part.set_payload(data)
    email.encoders.encode_base64(part)
    return part


def answer_letters(form, request, files):
    """The answer's letters, in the order they reach the mailbox."""
    if form in ("text", "html"):
        (name, data), = files.items()
        return [headers(text_part(data, "plain" if form == "text" else "html"), request)]
    if form == "related":
        related = MIMEMultipart("related")
        related.attach(text_part(files["page.html"].replace(b"src=\"pic", b"src=\"cid:pic").replace(b".png\"", b"@gw\""), "html"))
        for name in ("pic1.png", "pic2.png"):
            image = MIMEImage(files[name], "png")
            image["Content-ID"] = "<%s@gw>" % name[:-4]
            image.add_header("Content-Disposition", "inline", filename=name)
            related.attach(image)
        return [headers(related, request)]
    if form == "zip3":
        packed = io.BytesIO()
        with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, data in files.items():
                archive.writestr(name, data)
        data = packed.getvalue()
        third = len(data) // 3 + 1
        letters = []
        for k in range(3):
            letter = MIMEMultipart("mixed")
            letter.attach(MIMEText("Part %d of 3\r\n" % (k + 1), "plain", "utf-8"))
            piece = MIMEApplication(data[k * third:(k + 1) * third], "octet-stream")
            piece.add_header("Content-Disposition", "attachment", filename="page.zip.%03d" % (k + 1))
            letter.attach(piece)
            letters.append(headers(letter, request, "Re: %s, part %d of 3" % (request["subject"], k + 1)))
        return [letters[2], letters[0], letters[1]]
    if form == "partial":
        related = answer_letters("related", request, files)[0]
        whole = related.as_bytes(policy=POLICY)  # ASCII: its parts are in base64
        third = len(whole) // 3 + 1
        letters = []
        for k in range(3):
            letter = MIMENonMultipart("message", "partial", id="set-" + request["message-id"].strip("<>"), number=str(k + 1), total="3")
            letter.set_payload(whole[k * third:(k + 1) * third].decode("ascii"))
            letters.append(headers(letter, request))
        return [letters[1], letters[2], letters[0]]
    if form == "uu2":
        (name, data), = files.items()
        lines = [b"begin 644 " + name.encode()]
        lines += [binascii.b2a_uu(data[i:i + 45]).rstrip(b"\n") for i in range(0, len(data), 45)]
        lines += [b"`", b"end"]
        half = len(lines) // 2
        letters = []
        for k, chunk in enumerate((lines[:half], lines[half:])):
            body = b"section %d of 2 of file %s\r\n\r\n" % (k + 1, name.encode()) + b"\r\n".join(chunk) + b"\r\n"
            letter = MIMEText("", "plain", "us-ascii")
            letter.set_payload(body.decode("ascii"))
            letters.append(headers(letter, request, "Re: %s [%d/2]" % (request["subject"], k + 1)))
        return [letters[1], letters[0]]
    raise ValueError(form)


class Gateway:
    """Answers the requests that reach the letter server, each in the form its request names."""

    def __init__(self, letter_server, dovecot):
        self.letter_server = letter_server
        self.dovecot = dovecot
        self.answered = {}  # request line -> (form, source files)
        self.held = []  # letters of the form "missing" not sent yet

    def requests(self):
        parsed = []
        for path in self.letter_server.received():
            with open(path, "rb") as f:
                letter = BytesParser(policy=email.policy.default).parse(f)
            parsed.append({"subject": str(letter["subject"]), "message-id": str(letter["message-id"])})
        return parsed

    def answer(self, forms):
        """forms: the form for each request line. Answers every request not answered yet."""
        for request in self.requests():
            line = request["subject"]
            if line in self.answered or line not in forms:
                continue
            files = source_files(forms[line], line)
            letters = answer_letters("zip3" if forms[line] == "missing" else forms[line], request, files)
            if forms[line] == "missing":
                self.held.append(letters.pop())
            for letter in letters:
                self.dovecot.drop(letter.as_bytes(policy=POLICY))
            self.answered[line] = (forms[line], files)
        return self.answered


    def send_held(self):
        for letter in self.held:
            self.dovecot.drop(letter.as_bytes(policy=POLICY))
        self.held = []


def library_documents(folder):
    """The library's index lines as (request, state, {relative name: bytes}) by folder number."""
    index_path = os.path.join(folder, "library", "index.txt")
    if not os.path.exists(index_path):
        return []
    with open(index_path, encoding="utf-8-sig", newline="") as f:
        lines = [line.split("\t") for line in f.read().split("\r\n") if line]
    documents = []
    for fields in lines:
        received, request, service, size, number, main_file, state = (fields + [""] * 7)[:7]
        files = {}
        root = os.path.join(folder, "library", number)
        for directory, _, names in os.walk(root):
            for name in names:
                with open(os.path.join(directory, name), "rb") as f:
                    files[os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")] = f.read()
        documents.append((request, state, files))
    return documents


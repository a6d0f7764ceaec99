// Reading the gateways' answers: letters the writer makes read back the same, answers as the
// gateways and mail programs shape them come apart into the right parts, and hostile ones
// give safe names and bounded work.
#include <gtest/gtest.h>

#include <optional>

#include "delivery/mail_fields.h"
#include "delivery/mail_message.h"
#include "delivery/mail_reader.h"

namespace qp {
namespace {

// Returns the sample untouched for the LF run; for the CRLF run it turns every '\n' into "\r\n",
// so "a\nb" becomes "a\r\nb" and one literal serves both line-end styles.
std::string WithLineEnds(std::string text, bool crlf) {
  if (!crlf) return text;
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// One letter to render and read back: its subject, its body, the charset name it declares and the
// transfer encoding the writer is asked for.
struct RoundTrip {
  std::string subject, body, charset, encoding;
};

class MailReaderRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(MailReaderRoundTrip, ALetterTheWriterMadeReadsBackTheSame) {
  MailMessage m;
  m.from = "User <User@Example.ORG>";
  m.recipients = "www4mail@example.net";
  m.subject = GetParam().subject;
  m.body = GetParam().body;
  m.charset = GetParam().charset;
  m.transfer_encoding = GetParam().encoding;
  const ReadMail mail = ReadMailMessage(RenderMessage(m, "Wed, 09 Dec 2026 07:10:00 +0000", "<42@example.org>").text);
  EXPECT_EQ(mail.subject, m.subject);
  EXPECT_EQ(mail.root.body, m.body);
  EXPECT_EQ(mail.root.type, "text/plain");
  EXPECT_FALSE(mail.root.charset_unknown);
  EXPECT_EQ(mail.from, "User@example.org");
  EXPECT_EQ(mail.message_id, "42@example.org");
  EXPECT_EQ(mail.date, "Wed, 09 Dec 2026 07:10:00 +0000");
}
// The cases cover Cyrillic in koi8-r and windows-1251, CJK text under a koi8-r setting that still
// reads back unchanged, all four transfer encodings, an empty subject, and a 1500-character body
// that is longer than one 998-byte line.
INSTANTIATE_TEST_SUITE_P(MailReaderLetters, MailReaderRoundTrip,
                         testing::Values(RoundTrip{"send", "send http://example.com/\r\nquit", "koi8-r", "7bit"},
                                         RoundTrip{"Запрос страницы", "Привет, мир\r\n= конец =", "koi8-r", "7bit"},
                                         RoundTrip{"Ёлка", "ёжик", "windows-1251", "8bit"},
                                         RoundTrip{"日本", "日本語 text", "koi8-r", "base64"},
                                         // Long subjects fold into several words that split UTF-8 text.
                                         RoundTrip{"Очень длинная тема письма, которая не помещается в одно закодированное слово никак",
                                                   "x", "utf-8", "quoted-printable"},
                                         RoundTrip{"", std::string(1500, 'a'), "us-ascii", "7bit"}));

// Pairs one decoder, taken as a plain function pointer, with its input and expected output, so a
// single parameterised test covers header words, base64 and quoted-printable.
struct Decoding {
  std::string (*decode)(std::string_view);
  std::string in;
  std::string out;
};

class MailReaderDecoding : public testing::TestWithParam<Decoding> {};

TEST_P(MailReaderDecoding, GivesTheTextTheWriterMeant) { EXPECT_EQ(GetParam().decode(GetParam().in), GetParam().out); }
// Among the cases: the "*fr" language tag after the charset is ignored. An unknown charset leaves
// its word as written while the next word still decodes. Encoded CR LF come out as two blanks, so
// no header line can start. A word holding a literal blank is not decoded. Base64 skips blanks and
// line breaks, drops a lone trailing character, needs no padding and goes on after "==".
// Quoted-printable removes soft breaks even with trailing blanks or a bare LF, accepts lowercase
// hex, keeps malformed escapes as text and drops a final "=".
INSTANTIATE_TEST_SUITE_P(MailReaderTexts, MailReaderDecoding,
                         testing::Values(Decoding{DecodeHeaderText, "=?utf-8?B?0J/RgNC40LLQtdGC?=", "Привет"},
                                         // Adjacent words join without the blanks between them, and bytes of one
                                         // character split over two words still make it.
                                         Decoding{DecodeHeaderText, "=?koi8-r?Q?=F0=D2=C9?=\r\n =?KOI8-R?q?=D7=C5=D4?=", "Привет"},
                                         Decoding{DecodeHeaderText, "=?utf-8?B?0J/R?= =?utf-8?B?gNC4?=", "При"},
                                         Decoding{DecodeHeaderText, "Re: =?windows-1251?B?zvL3uPIg5+Ag7ODp?= (2)", "Re: Отчёт за май (2)"},
                                         Decoding{DecodeHeaderText, "=?iso-8859-1*fr?Q?caf=E9_au_lait?= ok", "café au lait ok"},
                                         Decoding{DecodeHeaderText, "=?x-unknown?Q?abc?= =?utf-8?Q?d?=", "=?x-unknown?Q?abc?= d"},
                                         Decoding{DecodeHeaderText, "=?utf-8?Q?a=0D=0ABcc:_x?=", "a  Bcc: x"},
                                         Decoding{DecodeHeaderText, "=?utf-8?Q?a b?=", "=?utf-8?Q?a b?="},
                                         Decoding{DecodeBase64, "YWJj\r\nZGVm", "abcdef"}, Decoding{DecodeBase64, "YW Jj Z", "abc"},
                                         Decoding{DecodeBase64, "YWI", "ab"}, Decoding{DecodeBase64, "YQ==YQ==", "aa"},
                                         Decoding{DecodeQuotedPrintable, "soft=\r\nbreak= \t\r\nand=\nbare", "softbreakandbare"},
                                         Decoding{DecodeQuotedPrintable, "=D0=9f=3D", "\xD0\x9F="},
                                         Decoding{DecodeQuotedPrintable, "a=4 =G1 end=", "a=4 =G1 end"}));

// A www4mail answer: the page's text and the fetched file as a base64 zip.
constexpr char kGatewayAnswer[] = R"(From: "www4mail" <WWW4Mail@Gateway.Example.NET>
To: user@example.org
subject: =?koi8-r?B?8NLJ18XU?= result
Message-ID: <answer.1@gateway.example.net>
In-Reply-To: <42@example.org>
References: <41@example.org>
 <42@example.org>
MIME-Version: 1.0
Content-Type: MULTIPART/MIXED;
	boundary="=_next part_"

This is a multi-part message in MIME format.
--=_next part_
Content-Type: text/plain; charset=KOI8-R
Content-Transfer-Encoding: quoted-printable

=F0=D2=C9=D7=C5=D4, the file follows, a very long line that the gateway =
broke.
--=_next part_
Content-Type: application/zip; name="old.zip"
Content-Disposition: attachment;
 filename="site.zip"
Content-Transfer-Encoding: base64

)";

// The bool parameter picks CRLF (true) or bare LF (false) line ends for each sample, so every test
// below runs once for each style.
class MailReaderSample : public testing::TestWithParam<bool> {
 protected:
  ReadMail Read(const std::string& text) { return ReadMailMessage(WithLineEnds(text, GetParam())); }
};

TEST_P(MailReaderSample, AGatewayAnswerGivesItsTextAndItsFile) {
  // The explicit length of 19 is needed because the literal holds a NUL that would otherwise end
  // the string early. The payload also carries CR, LF and 0xFF, which must come back byte for
  // byte.
  const std::string zip = std::string("PK\x03\x04\0\r\n\xff binary \x01\x02 ", 19) + std::string(200, 'z');
  std::string encoded = EncodeBase64(zip);
  // Breaks the base64 into 76-character lines. Each inserted '\n' moves the text one place, so the
  // next break goes at 76 + 77 = 153 and so on.
  for (std::size_t i = 76; i < encoded.size(); i += 77) encoded.insert(i, "\n");
  // The answer closes with the final delimiter followed by an epilogue, and neither may turn into
  // a part of its own.
  const ReadMail mail = Read(kGatewayAnswer + encoded + "\n--=_next part_--\nepilogue\n");
  EXPECT_EQ(mail.from, "WWW4Mail@gateway.example.net");
  // The header name is lowercase here ("subject:"), and the encoded word is followed by plain text
  // that must be kept after it.
  EXPECT_EQ(mail.subject, "Привет result");
  EXPECT_EQ(mail.in_reply_to, std::vector<std::string>{"42@example.org"});
  // The References header is folded over two lines and still gives both ids in order.
  EXPECT_EQ(mail.references, (std::vector<std::string>{"41@example.org", "42@example.org"}));
  // The type is read from "MULTIPART/MIXED" and lowercased. Its boundary sits on a tab-folded
  // line, and the preamble before the first delimiter is not counted as a part.
  ASSERT_EQ(mail.root.type, "multipart/mixed");
  ASSERT_EQ(mail.root.parts.size(), 2u);
  // The quoted-printable soft break joins the two source lines, and the KOI8-R text comes back as
  // UTF-8.
  EXPECT_EQ(mail.root.parts[0].body, "Привет, the file follows, a very long line that the gateway broke.");
  EXPECT_EQ(mail.root.parts[1].body, zip);
  EXPECT_EQ(mail.root.parts[1].disposition, "attachment");
  EXPECT_EQ(mail.root.parts[1].file_name, "site.zip");  // the disposition's name comes first
}

constexpr char kPage[] = R"(From: gate@example.net
Subject: page
Content-Type: multipart/related; type="text/html"; boundary=rel

--rel
Content-Type: text/html; charset=windows-1251
Content-Transfer-Encoding: 8bit

<img src="cid:logo@x"><img src='CID:pic%401'> acid:logo@x <a href="cid:none">
--rel
Content-Type: image/gif
Content-ID: <logo@x>
Content-Transfer-Encoding: base64

R0lGODlh
--rel
Content-Type: image/png
Content-ID: <pic@1>
Content-Location: http://example.com/pic.png

png
--rel--
)";

TEST_P(MailReaderSample, APageWithItsPicturesPointsAtTheFilesBesideIt) {
  // Inserts three windows-1251 bytes before the first "<img". The 8bit HTML part is expected to
  // read them as "При", which shows the part's declared charset is honoured.
  const ReadMail mail = Read(std::string(kPage).replace(std::string(kPage).find("<img"), 0, "\xCF\xF0\xE8 "));
  ASSERT_EQ(mail.root.parts.size(), 3u);
  const std::string& html = mail.root.parts[0].body;
  EXPECT_TRUE(html.starts_with("При <img"));
  EXPECT_EQ(mail.root.parts[1].body, "GIF89a");
  // RelatedParts keys each part by its Content-ID without angle brackets and also by its
  // Content-Location. The values point into mail.root, so they stay valid only while mail lives.
  const auto parts = RelatedParts(mail.root);
  EXPECT_EQ(parts.at("logo@x"), &mail.root.parts[1]);
  EXPECT_EQ(parts.at("pic@1"), &mail.root.parts[2]);
  EXPECT_EQ(parts.at("http://example.com/pic.png"), &mail.root.parts[2]);
  // Only quoted cid: references inside attributes change. They are matched without case and after
  // percent-decoding ("pic%401" finds "pic@1"), and each keeps its own quote mark. The blank and
  // '#' in the new name are percent-encoded. "acid:logo@x" and the unmapped "cid:none" stay as
  // they were.
  EXPECT_EQ(RewriteCidReferences(html, {{"logo@x", "logo.gif"}, {"pic@1", "my pic#1.png"}}),
            "При <img src=\"logo.gif\"><img src='my%20pic%231.png'> acid:logo@x <a href=\"cid:none\">");
}

// The four parts name their file in four ways. The first uses an RFC 2231 continuation mixing
// encoded and plain segments, which wins over the plain filename. The second uses name* with
// koi8-r, and the third uses an encoded word inside a quoted name. The fourth is a backslash path
// that is cut down to its last component.
TEST_P(MailReaderSample, FileNamesComeDecodedFromEveryWayOfWritingThem) {
  const ReadMail mail = Read(R"(Content-Type: multipart/mixed; boundary=b

--b
Content-Disposition: attachment; filename*0*=utf-8'ru'%D0%9E%D1%82%D1%87;
 filename*1*=%D1%91%D1%82; filename*2=".txt"; filename="plain.txt"
--b
Content-Type: application/octet-stream; name*=koi8-r''%EF%D4%DE%A3%D4.doc
--b
Content-Type: application/octet-stream; name="=?windows-1251?B?zvL3uPIg5+Ag7ODp?=.xls"
--b
Content-Type: text/plain; name="..\..\Windows\win.ini"
--b--
)");
  ASSERT_EQ(mail.root.parts.size(), 4u);
  EXPECT_EQ(mail.root.parts[0].file_name, "Отчёт.txt");
  EXPECT_EQ(mail.root.parts[1].file_name, "Отчёт.doc");
  EXPECT_EQ(mail.root.parts[2].file_name, "Отчёт за май.xls");
  EXPECT_EQ(mail.root.parts[3].file_name, "win.ini");
}

// "--b" in the middle of a line and "--bb" are not delimiters. The inner multipart has no closing
// "--inner--" and ends at the outer "--b". "--bx is text" is body text, and the last part runs to
// the end of the input.
TEST_P(MailReaderSample, MalformedBoundariesStillGiveEveryPart) {
  const ReadMail mail = Read(R"(Content-Type: multipart/mixed; boundary="b"

preamble --b
--bb
--b
Content-Type: multipart/alternative; boundary=inner

--inner
plain
--inner
Content-Type: text/html

<p>html
--b
--bx is text
last part, no closing delimiter
)");
  ASSERT_EQ(mail.root.parts.size(), 2u);
  const MailEntity& alternative = mail.root.parts[0];
  ASSERT_EQ(alternative.parts.size(), 2u);
  // The header-less part keeps no trailing line break, because the break before a delimiter
  // belongs to the delimiter.
  EXPECT_EQ(alternative.parts[0].body, "plain");
  EXPECT_EQ(alternative.parts[1].type, "text/html");
  EXPECT_EQ(alternative.parts[1].body, "<p>html");
  // No delimiter follows this part, so its body keeps its own line ends, the final one included,
  // in whichever style the run uses.
  EXPECT_EQ(mail.root.parts[1].body, WithLineEnds("--bx is text\nlast part, no closing delimiter\n", GetParam()));
}

// A message/partial letter gives its id, number and total, while its body, inner headers included,
// is kept raw rather than parsed.
TEST_P(MailReaderSample, PartialsMessagesAndUnknownCharsetsAreKeptAsTheyCame) {
  const ReadMail partial = Read("Content-Type: message/partial; id=\"abc@gw\"; number=2; total=3\n\nSubject: inner\n\nbody\n");
  EXPECT_TRUE(partial.is_partial);
  EXPECT_EQ(partial.partial.id, "abc@gw");
  EXPECT_EQ(partial.partial.number, 2);
  EXPECT_EQ(partial.partial.total, 3);
  EXPECT_EQ(partial.root.body, WithLineEnds("Subject: inner\n\nbody\n", GetParam()));

  const ReadMail forwarded =
      Read("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: message/rfc822\n\nSubject: inner\n\nbody\n--b--\n");
  ASSERT_EQ(forwarded.root.parts.size(), 1u);
  EXPECT_TRUE(forwarded.root.parts[0].parts.empty());
  EXPECT_EQ(ReadMailMessage(forwarded.root.parts[0].body).subject, "inner");

  // Both an unfamiliar charset name and a text type with no charset at all set charset_unknown and
  // leave the bytes exactly as they came.
  for (const char* type : {"text/plain; charset=x-mac-cyrillic", "text/html"}) {
    const ReadMail mail = Read(std::string("Content-Type: ") + type + "\n\n\xCF\xF0\xE8");
    EXPECT_TRUE(mail.root.charset_unknown) << type;
    EXPECT_EQ(mail.root.body, "\xCF\xF0\xE8") << type;
  }
}

INSTANTIATE_TEST_SUITE_P(MailReaderLineEnds, MailReaderSample, testing::Bool(),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

// Path components are dropped, and leading dots plus trailing dots and blanks are trimmed. Dot
// runs shrink to one, and an empty result becomes "noname". Device names get a '_' prefix in any
// case, with an extension, or with a superscript digit, while "console" does not. Control and
// reserved characters, including the right-to-left override, become '_', and an invalid byte
// becomes U+FFFD.
TEST(MailReader, SafeFileNameLeavesNothingThatEscapesOrNamesADevice) {
  const std::pair<std::string, std::string> cases[] = {{"../../etc/passwd", "passwd"},
                                                       {"C:\\Windows\\evil.exe", "evil.exe"},
                                                       {"..", "noname"},
                                                       {"", "noname"},
                                                       {"a..b...c", "a.b.c"},
                                                       {".hidden. . ", "hidden"},
                                                       {"CON", "_CON"},
                                                       {"nul.txt", "_nul.txt"},
                                                       {"Com1.tar.gz", "_Com1.tar.gz"},
                                                       {"lpt\u00b9", "_lpt\u00b9"},
                                                       {"console.txt", "console.txt"},
                                                       {"a\x01<b>:\"|?*\x7f", "a__b_______"},
                                                       {"invoice\u202Efdp.exe", "invoice_fdp.exe"},
                                                       {"bad\xff", "bad\uFFFD"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeFileName(in), out) << in;
  // Both results come to 120 characters: 100 + 1 + 15 + 4 here and 1 + 4 + 115 below. The cut
  // counts characters rather than bytes (ж takes two), keeps a short extension, and counts the '_'
  // prefix.
  const std::string long_name = SafeFileName(std::string(100, 'x') + "ж" + std::string(300, 'y') + ".pdf");
  EXPECT_EQ(long_name, std::string(100, 'x') + "ж" + std::string(15, 'y') + ".pdf");
  EXPECT_EQ(SafeFileName("aux." + std::string(200, 'p')), "_aux." + std::string(115, 'p'));
}

TEST(MailReader, HostileNestingAndPartCountsAreBounded) {
  std::string deep;
  // Builds 5000 multiparts, each nested inside the first part of the one before it and each with
  // its own boundary.
  for (int i = 0; i < 5000; ++i)
    deep += "Content-Type: multipart/mixed; boundary=" + std::to_string(i) + "\n\n--" + std::to_string(i) + "\n";
  const ReadMail nested = ReadMailMessage(deep);
  int depth = 0;
  // Follows the first child down and counts the entities that still have children.
  for (const MailEntity* e = &nested.root; !e->parts.empty(); e = &e->parts[0]) ++depth;
  EXPECT_EQ(depth, kMaxMailDepth);

  std::string many = "Content-Type: multipart/mixed; boundary=b\n\n";
  // Adds 100 more empty parts than the limit, and only kMaxMailParts of them are kept.
  for (std::size_t i = 0; i < kMaxMailParts + 100; ++i) many += "--b\n";
  EXPECT_EQ(ReadMailMessage(many).root.parts.size(), kMaxMailParts);
  EXPECT_TRUE(ReadMailMessage("").root.parts.empty());
  // The first line has no colon, so the text is read as having no headers and the whole of it
  // becomes the body.
  EXPECT_EQ(ReadMailMessage("no headers here\n\nat all").root.body, "no headers here\n\nat all");
}

// Dates as gateways and mail servers write them, and as the letter writer does; what is no
// date gives nothing.
struct DateCase {
  // The header text, and the expected seconds since 1970 UTC, or nullopt where the text is no
  // date.
  const char* field;
  std::optional<std::int64_t> utc;
};
class MailReaderDates : public testing::TestWithParam<DateCase> {};

TEST_P(MailReaderDates, ReadAsSecondsSince1970Utc) { EXPECT_EQ(ParseMailDate(GetParam().field), GetParam().utc); }

// Worked case: 08:40:12 at +0300 is 05:40:12 UTC, which is 1797140412. The weekday is optional,
// and a trailing comment is ignored. Without seconds, 21:40 PST gives 1797140400, twelve seconds
// earlier. "70" reads as 1970, the leap day of 2028 is accepted, and an unknown month gives
// nothing.
INSTANTIATE_TEST_SUITE_P(Fields, MailReaderDates,
                         testing::Values(DateCase{"Sun, 13 Dec 2026 08:40:12 +0300", 1797140412},
                                         DateCase{"13 Dec 2026 05:40:12 +0000", 1797140412},
                                         DateCase{"Sat, 12 Dec 2026 21:40:12 -0800 (PST)", 1797140412},
                                         DateCase{"Sat, 12 Dec 2026 21:40 PST", 1797140400}, DateCase{"Thu, 1 Jan 70 00:00:00 GMT", 0},
                                         DateCase{"Tue, 29 Feb 2028 12:00:00 +0000", 1835438400}, DateCase{"yesterday", std::nullopt},
                                         DateCase{"Sun, 13 Foo 2026 08:40:12 +0300", std::nullopt}, DateCase{"", std::nullopt}));

TEST(MailReader, TheLetterWritersDatesReadBack) {
  // Dates written with negative, zero, whole-hour and half-hour offsets all parse back to the same
  // instant.
  for (const int offset : {-480, 0, 180, 330}) EXPECT_EQ(ParseMailDate(FormatMailDate(1797140412, offset)), 1797140412) << offset;
}

}  // namespace
}  // namespace qp

// The XRDML reader streams a file of a plain layout and parses the whole
// document for any other: both ways must give the same record, bit for bit,
// and the same message, whatever the pieces the stream comes in; the
// stream must take the plain layouts and leave the others.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"

namespace {

namespace dp = diffraction_patterns_mod;
namespace dd = diffraction_patterns_mod::detail;
using pattern_files::temp_file;

// What one read of a file leaves behind. The error flag and its message are copied out of the
// module's shared state, so two outcomes can be held side by side although the second read
// overwrites that state. The flag streamed stays false when the stream declined the file, even if
// it was tried first.
struct Outcome {
  dp::typebas pat;
  bool err = false;
  std::string mess;
  bool streamed = false;
};

// One read of the file: streamed through pieces of `window` bytes (and the
// whole document when the stream declines), or the whole document alone.
Outcome read_file(const std::string& path, bool stream, std::size_t window) {
  Outcome o;
  // The error state belongs to the module, not to a read, and many cases here end in an error, so
  // each read starts by resetting it.
  dp::init_err_diffpatt();
  dd::OpenedFile file;
  EXPECT_TRUE(dd::open_file(path, file, " open "));
  dp::Unit unit(file.number, file.size);
  // When the stream declines, the document reader goes on with the same unit and the same record.
  // Whatever the declined attempt left in either would then show as a difference from the outcome
  // read by the document reader alone.
  if (stream) o.streamed = dd::read_xrdml_streamed(unit, o.pat, window);
  if (!o.streamed) dd::read_xrdml_document(unit, o.pat);
  o.err = dp::err_diffpatt;
  o.mess = dp::err_diffpatt_mess;
  dd::close_file(file);
  return o;
}

// Floats are compared by their bits because == would let 0 pass for -0 and would find a NaN
// different from itself. The empty vector is left out since its data() may be null, and memcpy
// must not be given a null pointer even for zero bytes.
std::vector<unsigned> bits(const std::vector<float>& v) {
  std::vector<unsigned> b(v.size());
  if (!v.empty()) std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
  return b;
}

// The same for a single value: 0.0f gives 0 and -0.0f gives 0x80000000, so the sign of a zero
// counts as a difference.
unsigned bits(float f) {
  unsigned b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Holds two reads of one file to the same result, failed reads included: the record an error
// leaves half filled must match too. The flag streamed is left out, as it differs by design
// between the two ways. Each check is an EXPECT, so one run reports all the fields that differ.
void expect_same(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.err, b.err);
  EXPECT_EQ(a.mess, b.mess);
  const dp::typebas &p = a.pat, &q = b.pat;
  EXPECT_EQ(p.npts, q.npts);
  // Only the first entry names std::pair; the braced entries after it take their type from that
  // one.
  for (auto [u, v] : {std::pair{p.xmin, q.xmin},
                      {p.xmax, q.xmax},
                      {p.step, q.step},
                      {p.ymin, q.ymin},
                      {p.ymax, q.ymax}})
    EXPECT_EQ(bits(u), bits(v));
  EXPECT_EQ(p.constant_step, q.constant_step);
  EXPECT_EQ(bits(p.x), bits(q.x));
  EXPECT_EQ(bits(p.y), bits(q.y));
  EXPECT_EQ(bits(p.sigma), bits(q.sigma));
  EXPECT_EQ(bits(p.ycalc), bits(q.ycalc));
  EXPECT_EQ(bits(p.bgr), bits(q.bgr));
  EXPECT_EQ(p.istat, q.istat);
  EXPECT_EQ(p.has_x, q.has_x);
  EXPECT_EQ(p.has_y, q.has_y);
  EXPECT_EQ(p.has_sigma, q.has_sigma);
  EXPECT_EQ(p.plot_y, q.plot_y);
}

// Kept apart from the elements because an XML declaration may stand only at the very start of a
// document. Cases that put something else in front cut it off again with substr(decl.size()).
const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Three counts over this range lie at 10, 10.5 and 11, all exact as floats.
const std::string range = "<startPosition>10.0</startPosition><endPosition>11.0</endPosition>";

// A file of one scan: the 2Theta axis with `theta` inside, then `data`, in
// the data points of a measurement.
std::string scan(const std::string& theta, const std::string& data,
                 const std::string& axis = "<positions axis=\"2Theta\" unit=\"deg\">") {
  // The argument axis is the whole opening tag, so a case can respell its attributes while the
  // closing tag stays the same. The Omega axis stands between the 2Theta axis and the data on
  // purpose: a reader that took its positions would place three counts at 5, 5.25 and 5.5.
  return decl +
         "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/2.1\">\n"
         " <xrdMeasurement measurementType=\"Scan\"><scan appendNumber=\"0\">\n"
         "  <dataPoints>\n   " +
         axis + theta +
         "</positions>\n"
         "   <positions axis=\"Omega\" unit=\"deg\"><startPosition>5</startPosition>"
         "<endPosition>5.5</endPosition></positions>\n   " +
         data + "\n  </dataPoints>\n </scan></xrdMeasurement>\n</xrdMeasurements>\n";
}

std::string counts(const std::string& values) {
  return "<counts unit=\"counts\">" + values + "</counts>";
}

// Counts of every plain form, one to twelve characters long, apart by
// one or more separators of every kind: long enough to stand across many
// pieces and many blocks of the scanner.
std::string many_counts(int n) {
  // There are 18 forms and the index moves on by 7, which has no common factor with 18, so 18
  // values in a row use each form once. The term i / 3 shifts the separators so that they do not
  // simply repeat every seven values. The text begins with 7, a blank, 12345678, then blank, tab,
  // blank, then 0.0001 and a line feed, and it always ends in a separator.
  const char* forms[] = {"7",       "42",       "100",     "9999",         "12345", "654321",
                         "1234567", "12345678", "0000012", "3.25",         "-17",   "+8",
                         "1e4",     "2.5E-2",   "0.0001",  "999999999999", "-0",    ".5"};
  const char* seps[] = {" ", "  ", "\t", "\n", "\r\n", " \t ", "\r"};
  std::string t;
  for (int i = 0; i < n; ++i) {
    t += forms[(i * 7) % std::size(forms)];
    t += seps[(i * 5 + i / 3) % std::size(seps)];
  }
  return t;
}

// The label what names the case in a failure's trace. The flag streams tells whether the stream
// must take the text itself or must leave it to the document reader; a text that is left may still
// be read without error.
struct Case {
  const char* what;
  std::string text;
  bool streams;
};

// Builds the texts in two groups, first those the stream must take, then those it must leave. A
// new layout belongs in the group that fits its flag, since the test checks the flag as well as
// the record.
std::vector<Case> cases() {
  const std::string c579 = counts("5 7 9");
  // Two lengths below are counted by hand. The 9 added to the place of the closing counts tag is
  // that tag's own length, so the cut falls right behind it. The 8 given with the zero byte is 3 +
  // 1 + 4 characters; without it the string would end at the zero.
  return {
      // Plain layouts: streamed.
      {"start and end", scan(range, c579), true},
      {"intensities", scan(range, "<intensities unit=\"counts\">5 7 9</intensities>"), true},
      {"listed positions", scan("<listPositions>10 10.4 11</listPositions>", c579), true},
      {"listed and ranged",
       scan(range + "<listPositions>10\n10.25\t11</listPositions>", counts("1 2 3")), true},
      {"one count", scan(range, counts(" 42 ")), true},
      {"number forms",
       scan(range, counts("\n 1e3 -5 +7 0.5 .25 12345678 1.5E-3 0000001 99999999999 3.4e38 "
                          "-0 \r\n 2\t\t3 ")),
       true},
      {"attributes reordered and quoted",
       scan(range, "<counts  unit='counts'\n   kind=\"x\">5 7 9</counts>",
            "<positions\tunit=\"deg\" axis='2Theta' axis=\"Omega\">"),
       true},
      {"comments, instructions, line ends",
       "\xEF\xBB\xBF" + decl +
           "<?other data?>\r\n<!-- head -->\r\n<a b=\"1 > 0\">x &amp; y > z</a>" +
           "<d><positions axis=\"2Theta\"><!-- r "
           "--><startPosition>\r\n10\r\n</startPosition\r\n>\r\n"
           "<endPosition>1.1E1</endPosition><x/></positions><!-- c -->\r\n<e/>" +
           counts("5\r\n7\r9") + "</d>",
       true},
      {"entities and markup characters in other texts",
       decl + "<a>&bogus; & &#xZZ; &#99999999; &lt; ]]> ' \"</a><b/>" +
           scan(range, c579).substr(decl.size()),
       true},
      {"instructions and empty comments before the first element",
       "<?xml version='1.0' standalone='yes' ?><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>"
       "<!----><!-- a - b -->" +
           scan(range, c579).substr(decl.size()),
       true},
      {"axis at the top, nothing closed after",
       "<positions axis=\"2Theta\">" + range + "</positions>" + counts("1 2 3 4") + "<more", true},
      {"cut after the counts", scan(range, c579).substr(0, scan(range, c579).find("</counts>") + 9),
       true},
      {"other elements and counts per second first",
       scan(range, "<counts unit=\"cps\">1 2</counts><x><counts unit=\"counts\">4</counts></x>" +
                       counts("5 7 9")),
       true},
      {"two scans: the first counts",
       scan(range, c579) + scan("<listPositions>1 2</listPositions>", counts("8 9")), true},
      {"non-ASCII attribute values",
       decl + "<a name=\"slit 1/4\xC2\xB0\">\xC2\xB5</a>" + scan(range, c579).substr(decl.size()),
       true},
      {"position elements repeated: the first",
       scan(range + "<startPosition>12</startPosition>", c579), true},
      {"a start position of several words",
       scan("<startPosition>10 20</startPosition>"
            "<endPosition>11</endPosition>",
            c579),
       true},
      {"nested positions inside the axis",
       scan("<startPosition>10</startPosition><g><endPosition>3</endPosition></g>"
            "<endPosition>11</endPosition>",
            c579),
       true},
      // The least and the greatest count a zero of either sign: the first
      // zero of the file's order gives it.
      {"zeros of both signs, least", scan(range, counts("4 9 0 7 6 8 6 5 3 -0 1 2 7 8 9 4 5")),
       true},
      {"zeros of both signs, greatest",
       scan(range, counts("-4 -9 0 -7 -6 -8 -6 -5 -3 -0 -1 -2 -7 -8 -9 -4 -5")), true},
      {"many counts of every form", scan(range, counts(many_counts(1500))), true},
      {"many counts, listed positions",
       scan("<listPositions>" + many_counts(700) + "</listPositions>", counts(many_counts(700))),
       true},
      // Layouts and errors the whole document reads.
      {"a word no plain number after many counts",
       scan(range, counts(many_counts(900) + " 1.5D3 " + many_counts(20))), false},
      {"empty file", "", false},
      {"no axis", decl + "<a>" + c579 + "</a>", false},
      {"no counts", scan(range, "<counts unit=\"cps\">5 7 9</counts>"), false},
      {"counts before the axis",
       "<d>" + counts("1 2") + "<positions axis=\"2Theta\">" + range + "</positions>" + c579 +
           "</d>",
       false},
      {"counts inside an axis never closed",
       "<positions axis=\"2Theta\">" + range + counts("1 2 3"), false},
      {"counts not beside the axis",
       "<d><positions axis=\"2Theta\">" + range + "</positions></d>" + counts("1 2 3"), false},
      {"counts closed with a blank, the file cut after",
       "<d><positions axis=\"2Theta\">" + range +
           "</positions><counts unit=\"counts\">1 2</counts >",
       false},
      {"counts never closed", scan(range, "<counts unit=\"counts\">5 7 9"), false},
      {"file cut inside the counts", scan(range, c579).substr(0, scan(range, c579).find("7 9")),
       false},
      {"listPositions differing in number", scan("<listPositions>10 11</listPositions>", c579),
       false},
      {"no end position", scan("<startPosition>10.0</startPosition>", c579), false},
      {"end position never closed",
       scan("<startPosition>10.0</startPosition><endPosition>11", c579), false},
      {"text for a position",
       scan("<startPosition>ten</startPosition><endPosition>11</endPosition>", c579), false},
      {"blank position",
       scan("<startPosition> </startPosition><endPosition>11</endPosition>", c579), false},
      {"empty position", scan("<startPosition/><endPosition>11</endPosition>", c579), false},
      {"empty counts", scan(range, "<counts unit=\"counts\"/>"), false},
      {"blank counts", scan(range, counts(" \n ")), false},
      {"text for a count", scan(range, counts("5 x 9")), false},
      {"exponent D, repeat count, commas, slash", scan(range, counts("1.5D3 2*4 5,6 7 /")), false},
      {"CDATA counts", scan(range, "<counts unit=\"counts\"><![CDATA[5 7 9]]></counts>"), false},
      {"entity in the counts", scan(range, counts("5 &#55; 9")), false},
      {"comment in the counts", scan(range, counts("5 <!-- 6 --> 7 9")), false},
      {"element in the counts", scan(range, counts("5 <b>6</b> 7")), false},
      {"comment in a position",
       scan("<startPosition>10<!-- -->.5</startPosition><endPosition>11</endPosition>", c579),
       false},
      {"entity in a position",
       scan("<startPosition>&#49;0</startPosition><endPosition>11</endPosition>", c579), false},
      {"entity in the axis attribute", scan(range, c579, "<positions axis=\"2&#84;heta\">"), false},
      {"unquoted attribute", scan(range, c579, "<positions axis=2Theta>"), false},
      {"attributes not apart", scan(range, c579, "<positions unit=\"deg\"axis=\"2Theta\">"), false},
      {"end tag not matching", "<d><e></d>" + scan(range, c579), false},
      {"doctype", "<!DOCTYPE x>" + scan(range, c579), false},
      {"comments that might end early", "<!-->-->" + scan(range, c579), false},
      {"comment with a double dash", "<!-- a -- b -->" + scan(range, c579), false},
      {"a zero byte in the head", std::string("<a>\0</a>", 8) + scan(range, c579), false},
      {"binary", std::string("\x01\x02<\x7f\xff\xfe<<>>&&"), false},
      {"plain numbers", "title\n10.0 0.1 12.0\n1 2 3\n", false},
  };
}

}  // namespace

// The document reader's outcome is taken once for each text and serves as the reference for every
// window.
TEST(PatternXrdmlStream, SameRecordAsTheWholeDocumentInPiecesOfAnySize) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::string path = temp_file(c.text, "s.xrdml");
    const Outcome whole = read_file(path, false, 0);
    // A window of 1 puts a cut between any two bytes, and the nine bytes of a closing counts tag
    // cannot stand whole in a piece of 1, 2, 3 or 7. The last value wraps to the greatest size_t,
    // so the window sets no limit of its own.
    for (std::size_t window :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
          std::size_t{65}, std::size_t{200}, std::size_t{4093}, std::size_t(-1)}) {
      SCOPED_TRACE("window " + std::to_string(window));
      const Outcome streamed = read_file(path, true, window);
      // Without this check a stream that declined everything would pass, because both outcomes
      // would then come from the document reader.
      EXPECT_EQ(streamed.streamed, c.streams);
      expect_same(streamed, whole);
    }
  }
}

// Files edited at random from plain layouts (bytes of markup put in, taken
// out or changed anywhere): whatever the stream takes or leaves, the record
// is the whole document's.
TEST(PatternXrdmlStream, EditedFilesGiveTheWholeDocumentsRecord) {
  // Each base is a layout the stream takes when unedited: a range, listed positions, other quotes
  // with a comment, and a text that breaks off inside a tag after the counts.
  const std::string bases[] = {
      scan(range, counts("5 7 9 11 13")),
      scan("<listPositions>10 10.5 11</listPositions>",
           "<intensities unit=\"counts\">1 2 3</intensities>"),
      "<!-- c --><d><positions axis=\"2Theta\"><startPosition>1</startPosition><endPosition>2"
      "</endPosition></positions><counts unit='counts'>4 5</counts></d>",
      "<?xml version=\"1.0\"?><!-- a --><a><b x=\"1\"/><positions axis=\"2Theta\"><!-- b -->"
      "<listPositions>1 2</listPositions></positions><c>t</c><counts unit=\"counts\">3 "
      "4</counts></a><e",
  };
  // An array rather than a pointer, so that sizeof gives its length; the draw below takes one off
  // to leave out the closing zero. The byte C2 opens a two-byte UTF-8 character and is broken text
  // without its second byte. The # behind it also ends the escape, which would swallow a following
  // hex digit.
  const char bits_of_markup[] =
      "<>/!?-=\"' \n&;[]CDATAcountsunit2Theta0123456789.eE+\t\r\x01\xC2#xX,*D";
  // The standard fixes the numbers this generator gives for a seed, and they are reduced with %
  // rather than by a library distribution, so the same edited files come up on every platform.
  std::mt19937 gen(17);
  // Both count reads, not files: 4 bases, 100 rounds and 3 windows make 1200 reads, so more than
  // 120 must have been streamed at the end.
  int streamed = 0, tried = 0;
  for (const std::string& base : bases)
    for (int round = 0; round < 100; ++round) {
      std::string text = base;
      const int edits = 1 + static_cast<int>(gen() % 3);
      for (int k = 0; k < edits; ++k) {
        // The place may be one past the last byte. An insertion there appends, while the other two
        // edits have nothing to work on and are skipped.
        const std::size_t at = gen() % (text.size() + 1);
        const char c = bits_of_markup[gen() % (sizeof bits_of_markup - 1)];
        // Not every edit changes the text: it may fall past the end, or put in the byte that was
        // already there. Such files stay plain and help the stream to its share.
        switch (gen() % 3) {
          case 0:
            text.insert(at, 1, c);
            break;
          case 1:
            // Takes out one to four bytes, fewer when the text ends sooner.
            if (at < text.size()) text.erase(at, 1 + gen() % 4);
            break;
          default:
            if (at < text.size()) text[at] = c;
        }
      }
      // The trace carries the whole edited text, so a failure can be turned into a case of its
      // own.
      SCOPED_TRACE(text);
      const std::string path = temp_file(text, "e.xrdml");
      const Outcome whole = read_file(path, false, 0);
      for (std::size_t window : {std::size_t{1}, std::size_t{5}, std::size_t(-1)}) {
        const Outcome o = read_file(path, true, window);
        expect_same(o, whole);
        streamed += o.streamed;
        ++tried;
      }
    }
  // Enough of them stay plain for the stream to take: the whole document
  // is not only compared with itself.
  EXPECT_GT(streamed, tried / 10);
}

// A file of megabytes read through the dispatch: all its counts, the last
// ones after many of the unit's pieces, wherever the pieces end,
// and the record the whole document gives.
TEST(PatternXrdmlStream, LargeFileKeepsEveryCount) {
  const int n = 600001;
  std::string values;
  // Eight bytes a count are enough: at most five digits, one or two bytes of separator, and two
  // more on every thousandth count.
  values.reserve(static_cast<std::size_t>(n) * 8);
  for (int i = 0; i < n; ++i) {
    // The factor is a long long because the product outgrows 32 bits: the last one is 600000 *
    // 7919 = 4751400000. The remainder keeps each count below 100000, where a float holds it
    // exactly, even with a half added.
    values += std::to_string((i * 7919LL) % 100000);
    if (i % 1000 == 999) values += ".5";
    values += i % 17 == 16 ? "\r\n" : " ";
  }
  const std::string path = temp_file(scan(range, counts(values)), "large.xrdml");
  dp::typebas pat;
  // Goes in through the general entry, where read_file calls the two readers directly, so the
  // choice of reader is tested too.
  dp::read_pattern_one(path, pat, "PANALYTICAL");
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  // An ASSERT, because the lines below index up to n - 1 and must not run on a shorter record.
  ASSERT_EQ(pat.npts, n);
  EXPECT_EQ(pat.y[1], 7919.0f);
  // Count 999 is the first with a fraction: 999 * 7919 = 7911081 leaves 11081, so 11081.5 is
  // expected.
  EXPECT_EQ(pat.y[999], static_cast<float>(999 * 7919LL % 100000) + 0.5f);
  EXPECT_EQ(pat.y[n - 1], static_cast<float>((n - 1) * 7919LL % 100000));
  // Compared exactly: the last of 600001 points must fall on the end position itself, with no
  // rounding gathered over the 600000 steps.
  EXPECT_EQ(pat.x[n - 1], 11.0f);
  const Outcome whole = read_file(path, false, 0);
  // The text is about 3.6 million bytes, so the second window cuts it into about twelve pieces.
  for (std::size_t window : {std::size_t(-1), std::size_t{300007}}) {
    const Outcome streamed = read_file(path, true, window);
    // If the stream had declined, the comparison below would only set the document reader against
    // itself.
    EXPECT_TRUE(streamed.streamed);
    expect_same(streamed, whole);
  }
}

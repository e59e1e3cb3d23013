// Host messages: control characters and stray bytes written out.
#include "host/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares host::printable's result with the expected text for a table of inputs: control
// characters and bytes that do not form complete UTF-8 come out as backslash escapes, while other
// text, kana included, passes unchanged.
TEST(Printable, ControlCharactersAndStrayBytesAreWrittenOut) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // A backslash already in the text stays single, so the shown form cannot always be turned back
  // into the original bytes.
  const Case cases[] = {
      {"/tmp/log dir/TELFEE.TEL", "/tmp/log dir/TELFEE.TEL"},
      {"a\nb", "a\\nb"},
      {"a\r\tb", "a\\r\\tb"},
      {"x\x1b]0;title\x07y", "x\\x1b]0;title\\x07y"},
      {"\x1b[2J", "\\x1b[2J"},
      {std::string("n\0ul", 4), "n\\x00ul"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b" "31m", "c1 \\xc2\\x9b31m"},  // U+009B, a CSI
      {"sjis \x83\x8d", "sjis \\x83\\x8d"},       // no UTF-8
      {"cut \xe3\x81", "cut \\xe3\\x81"},
      {"\xe3\x83\xad\xe3\x82\xb0 \xc2\xa5 \xef\xbd\x9e", "\xe3\x83\xad\xe3\x82\xb0 \xc2\xa5 \xef\xbd\x9e"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::printable(c.text), c.shown) << c.text;
}

}  // namespace

/*
 * Checks measuring, copying and appending of texts in fixed buffers, with conversion between 8-bit
 * and 16-bit characters. The size passed in counts elements of the target including the
 * terminator, and text that does not fit is cut. Several checks build on what the previous call
 * left in the buffer, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text_copy.h"

using namespace MV;

namespace {
TEST(TextLength, NullAndUnicode) {
  EXPECT_EQ(Length((CChar8*)null), 0);
  EXPECT_EQ(Length((CChar*)null), 0);
  EXPECT_EQ(Length("abc"), 3);
  EXPECT_EQ(Length(u"żółw"), 4);
  EXPECT_FALSE(Is((CChar*)null));
  EXPECT_FALSE(Is(""));
  EXPECT_TRUE(Is(u"x"));
  // 0x7F is the last plain character in either width; from 0x80 on a text counts as Unicode.
  EXPECT_FALSE(HasUnicode("plain~\x7F"));
  EXPECT_TRUE(HasUnicode("caf\xE9"));
  EXPECT_FALSE(HasUnicode((CChar8*)null));
  EXPECT_FALSE(HasUnicode(u"plain\x7F"));
  EXPECT_TRUE(HasUnicode(u"\x80"));
  EXPECT_FALSE(HasUnicode((CChar*)null));
}

TEST(TextSet, TruncatesToTheBuffer) {
  Char8 b8[8];
  std::memset(b8, 'X', sizeof(b8));
  EXPECT_EQ(Set(b8, "abcdef", 4), b8);
  EXPECT_STREQ(b8, "abc");
  EXPECT_EQ(b8[4], 'X'); // nothing written past the buffer
  // A shorter text must end at its own terminator, not show the rest of the old one.
  Set(b8, "ab", 8);
  EXPECT_STREQ(b8, "ab");
  Set(b8, (CChar8*)null, 8);
  EXPECT_STREQ(b8, "");
  Set(b8, "abc", 1);
  EXPECT_STREQ(b8, "");

  std::strcpy(b8, "keep");
  Set(b8, "abc", 0); // no room at all: untouched
  Set(b8, "abc", -3);
  EXPECT_STREQ(b8, "keep");
  EXPECT_EQ(Set((Char8*)null, "abc", 4), nullptr);
}

TEST(TextSet, ConvertsBetweenWidths) {
  Char w[8];
  Set(w, "\xE9t\xE9", 8); // Western page: é
  EXPECT_EQ(std::u16string(w), u"été");
  Set(w, u"żółw", 3);
  EXPECT_EQ(std::u16string(w), u"żó");
  Char8 n[8];
  // The euro sign has a place on the Western page (0x80); a character without one becomes a
  // question mark.
  Set(n, u"\u20ACé\u4E00", 8);
  EXPECT_STREQ(n, "\x80\xE9?");
  // Returns the length written, 3, not the 6 of the source.
  EXPECT_EQ(SetLength(w, u"abcdef", 4), 3);
  EXPECT_EQ(std::u16string(w), u"abc");
  EXPECT_EQ(SetLength(w, u"ab", 8), 2);
  EXPECT_EQ(SetLength(w, null, 8), 0);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(SetLength(null, u"ab", 8), 0);
}

TEST(TextAppend, RespectsTheRoomLeft) {
  Char8 b[8] = "abc";
  EXPECT_EQ(Append(b, "xyz", 5), b);
  EXPECT_STREQ(b, "abcx");
  Append(b, "y", 5); // Length 4 of 5: no room
  EXPECT_STREQ(b, "abcx");
  Append(b, (CChar8*)null, 8);
  EXPECT_STREQ(b, "abcx");
  Append(b, "yz", 8);
  EXPECT_STREQ(b, "abcxyz");
  EXPECT_EQ(Append((Char8*)null, "a", 8), nullptr);

  // A buffer without a terminator inside dest_elms has no room; it is not read past.
  Char8 full[4] = {'a', 'b', 'c', 'd'};
  Append(full, "e", 4);
  EXPECT_EQ(std::memcmp(full, "abcd", 4), 0);

  Char w[8] = u"ab";
  Append(w, "\xE9", 8);
  // Three characters are there already, so a limit of 6 leaves two and the terminator.
  Append(w, u"żółw", 6);
  EXPECT_EQ(std::u16string(w), u"abéżó");
}
} // namespace

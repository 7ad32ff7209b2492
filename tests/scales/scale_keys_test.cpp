/*
 * Checks how scale definitions in text become Scale values, and how bad ones are refused. Text
 * arrives from a file, a string or a list of command-line definitions; the parsed scales are then
 * either written back with KeysLine or matched to data columns with ResolveColumns. Refusals are
 * expected as KeysError, whose message begins with the place of the fault. The tests share no
 * state, and those that index into a result first assert its size.
 */
#include "scales/scale_keys.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "textio/errors.h"

namespace alphacalc {
namespace {

using testing_files::Fixture;

QString Notation(const std::vector<Scale>& scales) {
  QStringList lines;
  for (const Scale& scale : scales)
    lines << KeysLine(scale);
  return lines.join(QLatin1Char('\n'));
}

TEST(ScaleKeysTest, ReadsPsychsKeysOfTheBfi) {
  const std::vector<Scale> scales = ReadKeysFile(Fixture("bfi.keys"));
  ASSERT_EQ(scales.size(), 5u);
  EXPECT_EQ(scales[1].name, "conscientious");
  ASSERT_EQ(scales[1].items.size(), 5u);
  const bool reversed[] = {false, false, false, true, true};
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_EQ(scales[1].items[p].label, QStringLiteral("C%1").arg(p + 1));
    EXPECT_EQ(scales[1].items[p].reversed, reversed[p]);
  }
  // Line 1 is a comment, line 2 blank: the fourth line holds the second scale.
  EXPECT_EQ(scales[1].origin, "4 行目");
}

TEST(ScaleKeysTest, ReadsQuotedLabelsCommasAndCommentsAndWritesThemBack) {
  const std::vector<Scale> scales =
      ParseKeys(QStringLiteral("  \"a: b\" : \"my item\", -\"-odd\"\"one\" plain  # the first scale\r\n"
                               "\n"
                               "  # nothing here\r"
                               "満足度: Q1　-Q2 Q#3\n"));
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_EQ(scales[0].name, "a: b");
  ASSERT_EQ(scales[0].items.size(), 3u);
  EXPECT_EQ(scales[0].items[0].label, "my item");
  EXPECT_FALSE(scales[0].items[0].reversed);
  // The minus outside the quotes reverses the item, the one inside belongs to the label, and a
  // doubled quote stands for one.
  EXPECT_EQ(scales[0].items[1].label, "-odd\"one");
  EXPECT_TRUE(scales[0].items[1].reversed);
  EXPECT_EQ(scales[0].items[2].label, "plain");
  // A full-width blank separates; "#" starts a comment even right after a label.
  EXPECT_EQ(scales[1].name, "満足度");
  ASSERT_EQ(scales[1].items.size(), 3u);
  EXPECT_EQ(scales[1].items[2].label, "Q");
  EXPECT_EQ(scales[1].origin, "4 行目");

  // Written back, the comma and the comment are gone, and only labels that need quotes keep them.
  EXPECT_EQ(KeysLine(scales[0]), "\"a: b\": \"my item\" -\"-odd\"\"one\" plain");
  EXPECT_EQ(Notation(ParseKeys(Notation(scales))), Notation(scales));
}

TEST(ScaleKeysTest, RefusesWhatCannotBeUsedNamingTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"a: A1 A2\nA3 A4\n", "2 行目: 尺度の定義は「名前: 項目 項目 -項目 …」の形で書きます"},
      {"a: A1\n", "1 行目: 尺度 \"a\" の項目が 2 つ未満です"},
      {"a:\n", "1 行目: 尺度 \"a\" の項目が 2 つ未満です"},
      {"a: A1 A2\n\nb: A3 A4\na: A5 A6\n", "4 行目: 尺度名 \"a\" は 1 行目 でも使われています"},
      {"a: A1 -A1\n", "1 行目: 項目 \"A1\" が尺度 \"a\" に 2 回あります"},
      {" : A1 A2\n", "1 行目: 尺度の名前がありません"},
      {"a: \"A1 A2\n", "1 行目: 引用符 \" が閉じていません"},
      {"a: A\"1 A2\n", "1 行目: 尺度の定義は"},
      {"a: \"A1\"x A2\n", "1 行目: 尺度の定義は"},
      {"a: - A2 A3\n", "1 行目: 尺度の定義は"},
      {"# only a comment\n\n", "尺度が 1 つも定義されていません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseKeys(QString::fromUtf8(c.text));
      ADD_FAILURE() << "no error";
    } catch (const KeysError& error) {
      // Only the start is compared, as several cases give just the opening of the message.
      EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QString::fromUtf8(c.message))) << error.what();
    }
  }
}

TEST(ScaleKeysTest, DefinitionsOfTheCommandLineAreNamedByTheirPlace) {
  const std::vector<Scale> scales = ParseScaleDefinitions({"a: A1 -A2", "b: B1 B2 B3"});
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_TRUE(scales[0].items[1].reversed);
  // The second definition is at fault in each list: it holds no scale, lacks the colon, or holds
  // two scales.
  for (const QStringList& definitions :
       {QStringList{"a: A1 A2", "# a comment"}, QStringList{"a: A1 A2", "b A1"},
        QStringList{"a: A1 A2", "b: A1 A2\nc: A3 A4"}}) {
    try {
      ParseScaleDefinitions(definitions);
      ADD_FAILURE() << "no error";
    } catch (const KeysError& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("--scale 2 番目: ")) << error.what();
    }
  }
}

TEST(ScaleKeysTest, ResolvesLabelsToColumnsAndRefusesUnknownOrAmbiguousOnes) {
  const QStringList labels{"A1", "A2", "B1", "B1", "my item"};
  const std::vector<Scale> scales = ParseKeys("a: A2 -\"my item\" A1\n");
  // Columns count from 1 and follow the order of the items, not of the data: A2, "my item", A1
  // give 2, 5, 1. The repeated B1 does no harm while no scale uses it.
  EXPECT_EQ(ResolveColumns(scales, labels), (std::vector<std::vector<int>>{{2, 5, 1}}));

  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"a: A1 A2\nb: A1 X9\n", "2 行目: 項目 \"X9\" はデータの変数ラベルにありません"},
      {"a: A1 B1\n", "1 行目: 変数ラベル \"B1\" の列が 2 つ以上あります"},
      {"a: A1 a2\n", "1 行目: 項目 \"a2\" はデータの変数ラベルにありません"},
  };
  for (const auto& c : cases) {
    try {
      ResolveColumns(ParseKeys(QString::fromUtf8(c.text)), labels);
      ADD_FAILURE() << c.text;
    } catch (const KeysError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.message));
    }
  }
}

class KeysFileTest : public testing_files::ScratchFolderTest {};

TEST_F(KeysFileTest, TakesAByteOrderMarkAndRefusesBytesThatAreNoUtf8) {
  // The literal is split after the mark because a hex escape takes every hex digit that follows,
  // so the "a" would be read into \xBF.
  testing_files::Write(Path("bom.keys"), "\xEF\xBB\xBF"
                                         "a: A1 A2\r\n");
  const std::vector<Scale> scales = ReadKeysFile(Path("bom.keys"));
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0].name, "a");

  testing_files::Write(Path("cp932.keys"), "a: A1 A2\r\n\x96\x9e: A1 A2\r\n");
  try {
    ReadKeysFile(Path("cp932.keys"));
    ADD_FAILURE() << "no error";
  } catch (const KeysError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), "2 行目: UTF-8 として読めないバイトがあります");
  }
  // A file that cannot be opened is an InputOutputError, not a KeysError.
  EXPECT_THROW(ReadKeysFile(Path("missing.keys")), InputOutputError);
}

} // namespace
} // namespace alphacalc
